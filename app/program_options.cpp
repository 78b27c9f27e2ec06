#include "app/program_options.h"

#include "app/frame_log_window.h"
#include "app/main_window.h"
#include "app/recorder_page.h"

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  ParsedCommandLine parsed;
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
  return parsed;
}

std::string UsageText() {
  return std::string(
             "Usage: velmar-vudad [--recorder] [--audit FILE]\n"
             "The control panel of VELMAR sensors. It connects to the sensor saved in its\n"
             "settings file; the connection page changes it.\n"
             "\n"
             "  --recorder   show the data recorder's page at start-up\n"
             "  --audit FILE the audit log every change to the sensor goes to\n"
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
