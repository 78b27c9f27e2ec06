/*
 * Turns the command line into a ParsedCommandLine and builds the texts for help and version.
 * ParseCommandLine walks the arguments once from left to right, and the first misuse, help or
 * version request ends the walk, so what follows it is not looked at. The caller reads the start
 * value first: the error text is filled for Misuse. Nothing is printed or opened here.
 */
#include "app/program_options.h"

#include "app/frame_log_window.h"
#include "app/main_window.h"
#include "app/recorder_page.h"

#include <charconv>
#include <optional>
#include <utility>

namespace {

// --speed: a replay may run this many times faster than it was recorded.
constexpr double kFastestReplay = 1000.0;

// The whole text must be one number from 0 to 1000: "2.5" and "1e3" pass, while "2x" fails because
// the parse stops before the end. Writing the lower bound as a negated comparison also turns away
// "nan", for which every ordered comparison is false.
std::optional<double> Speed(std::string_view text) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.0) ||
      value > kFastestReplay) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  ParsedCommandLine parsed;
  // Fills the result in place through the reference, then returns a copy of it for the caller to
  // pass on.
  const auto misuse = [&parsed](std::string error) {
    parsed.start = ProgramStart::Misuse;
    parsed.error = std::move(error);
    return parsed;
  };
  // Needed because replaySpeed is already 1.0 by default: the value alone cannot tell "--speed 1"
  // from no --speed.
  bool speedGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--recorder") {
      parsed.options.showRecorder = true;
    } else if (argument == "--audit") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        parsed.start = ProgramStart::Misuse;
        parsed.error = "--audit needs a file name";
        return parsed;
      }
      parsed.options.auditFile = std::string(arguments[++i]);
    } else if (argument == "--replay" || argument == "--speed") {
      // An empty value is refused since an empty replayFile stands for no replay. A value that
      // starts with a dash is taken as it is.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        return misuse("option " + std::string(argument) + " needs a value");
      }
      // Moving the index here keeps the loop from reading the value as an option of its own.
      const std::string_view value = arguments[++i];
      if (argument == "--replay") {
        parsed.options.replayFile = value;
      } else if (const auto speed = Speed(value)) {
        parsed.options.replaySpeed = *speed;
        speedGiven = true;
      } else {
        return misuse("--speed takes a factor from 0 to 1000, not " + std::string(value));
      }
    } else if (argument == "--help" || argument == "-h") {
      parsed.start = ProgramStart::Help;
      return parsed;
    } else if (argument == "--version") {
      parsed.start = ProgramStart::Version;
      return parsed;
    } else {
      parsed.start = ProgramStart::Misuse;
      parsed.error = (argument.starts_with('-') ? "unknown option " : "unexpected argument ") +
                     std::string(argument);
      return parsed;
    }
  }
  // Checked after the loop so that --speed may come before or after --replay.
  if (speedGiven && parsed.options.replayFile.empty()) {
    return misuse("--speed goes with --replay FILE");
  }
  return parsed;
}

std::string UsageText() {
  // Starting from a std::string makes the following + operators join text instead of adding
  // pointers.
  return std::string(
             "Usage: velmar-vudad [--recorder] [--audit FILE] [--replay FILE [--speed S]]\n"
             "The control panel of VELMAR sensors. It connects to the sensor saved in its\n"
             "settings file; the connection page changes it.\n"
             "\n"
             "  --recorder   show the data recorder's page at start-up\n"
             "  --audit FILE the audit log every change to the sensor goes to\n"
             "  --replay FILE  no sensor: play a capture back, each request answered as\n"
             "               the sensor answered it then; what would change the sensor\n"
             "               (SEND, TEACH, RESET, the baud rate, the flash) is refused\n"
             "  --speed S    with --replay: 1 keeps the recorded timing (default), 0\n"
             "               answers as fast as the window asks\n"
             "  --help       show this text and end\n"
             "  --version    show the version and end\n"
             "\n"
             "Keys in the window:\n"
             "  ") +
         std::string(kRecorderPageKeys) + "       show or hide the data recorder's page\n" + "  " +
         std::string(kFrameLogKeys) + "       open the frame log: the frames sent and received\n";
}

std::string VersionText() {
  return std::string("velmar-vudad ") + VUDAD_VERSION + " (" + kSoftName + ", " + kSoftBuildDate +
         ")\n";
}
