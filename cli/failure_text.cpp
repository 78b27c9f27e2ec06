/*
 * Builds the outcome of a failed sensor call, file access or write to standard output. The link's
 * reports arrive through a callback and wait in one shared string until the next sensor failure
 * takes them. The kind of failure picks the status and the hint in two separate switches, so a new
 * kind needs a place in both.
 */
#include "cli/failure_text.h"

#include <cerrno>
#include <cstring>

#include "cli/sensor_line.h"
#include "link/exchange.h"

namespace {

std::string lastReport;

void KeepReport(std::string_view line) {
  // Copies the text, so the view need not outlive the call. A newer report replaces an older one.
  lastReport = line;
}

std::string_view HintFor(LineFailure failure) {
  switch (failure) {
    case LineFailure::NoLine:
      return "check that the sensor is on and connected, and the address or port "
             "(--tcp HOST[:PORT], --serial PORT|DEVICE)";
    case LineFailure::ErrorReply:
      return "the sensor refused the request; check that its firmware offers it, then try again";
    case LineFailure::BadReply:
      return "the reply was damaged; check the line (cable, --baud) and try again";
    case LineFailure::Busy:
    case LineFailure::NoAnswer:
    case LineFailure::None:
      break;
  }
  return "check the cable or address, the baud rate (--baud) and that the sensor is on; "
         "--timeout MS waits longer";
}

}  // namespace

void ListenToLineReports() {
  SetLineReportFunction(KeepReport);
}

void ForgetLineReport() {
  lastReport.clear();
}

ExitStatus StatusOf(LineFailure failure) {
  switch (failure) {
    case LineFailure::None:
      return ExitStatus::Done;
    case LineFailure::NoLine:
      return ExitStatus::NoConnection;
    case LineFailure::ErrorReply:
      return ExitStatus::ErrorReply;
    case LineFailure::Busy:
    case LineFailure::NoAnswer:
    // A damaged reply shares the status of a missing one; only its hint differs.
    case LineFailure::BadReply:
      break;
  }
  return ExitStatus::NoAnswer;
}

Outcome SensorFailure(std::string_view what, LineFailure failure, int errorReply,
                      std::string_view statusText) {
  std::string cause = lastReport;
  // Cleared as soon as it is copied, so one report is told once.
  lastReport.clear();
  if (cause.empty()) {
    // The link told nothing of its own: the line and the window's status text.
    const std::string& line = SensorLineName();
    const std::string status = statusText.empty() ? "no reply" : std::string(statusText);
    // With no status text and a line named L this gives "L: no reply"; without a line name just
    // "no reply".
    cause = line.empty() ? status : line + ": " + status;
    if (failure == LineFailure::ErrorReply) {
      cause += " (error reply " + std::to_string(errorReply) + " from the sensor)";
    }
  }
  return Failure(StatusOf(failure),
                 std::string(what) + " failed: " + cause + "; " + std::string(HintFor(failure)));
}

Outcome FileFailure(std::string_view what, const std::string& path, int error) {
  // Only 1 to 999 is looked up as a system error number; 0, a negative or a larger value gets the
  // fixed text.
  const std::string reason = error > 0 && error < 1000 ? std::strerror(error) : "cannot be written";
  return Failure(ExitStatus::FileError, std::string(what) + " \"" + path + "\": " + reason +
                                            "; check the path and its folder's permissions");
}

Outcome OutputOutcome(int error) {
  if (error == 0 || error == EPIPE) return Succeeded();
  return Failure(ExitStatus::FileError, std::string("writing standard output failed: ") +
                                            std::strerror(error) +
                                            "; check where the output goes (disk space)");
}
