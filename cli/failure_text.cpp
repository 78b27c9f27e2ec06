/*
 * Builds the Outcome for a failed sensor call, a failed file or output access, and a command ended
 * by a signal. The link reports through two callbacks that leave their text in file-level state;
 * SensorFailure later takes that text, puts what was being done before it and a hint after it, and
 * maps the failure to an exit status. ListenToLineReports has to run before the first exchange, or
 * only the status text is left to tell.
 */
#include "cli/failure_text.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/sensor_line.h"
#include "cli/termination.h"
#include "link/connection.h"
#include "link/exchange.h"

namespace {

std::string lastReport;
bool lineEnded = false;  // the sensor ended the line; the report says how

void KeepReport(std::string_view line) {
  // Copies the characters, so the view need not outlive the callback; a newer report replaces an
  // older one.
  lastReport = line;
}

void KeepLineEnd() {
  lineEnded = true;
  lastReport = SensorLineName() +
               std::string(TransportText(": the sensor closed the connection", kSerialLineLost));
}

// The hints are string literals, which live as long as the program, so returning a view of them is
// sound.
std::string_view HintFor(LineFailure failure) {
  const bool tcp = comtype == COMTYPE_TCP;
  switch (failure) {
    case LineFailure::NoLine:
      if (lineEnded) {
        return tcp ? "another program may hold the sensor (the window, another "
                     "velmar-vudad-cli): it serves one client at a time; end that one and "
                     "try again"
                   : "check the cable or adapter and that the sensor is on, then try again";
      }
      return "check that the sensor is on and connected, and the address or port "
             "(--tcp HOST[:PORT], --serial PORT|DEVICE)";
    case LineFailure::ErrorReply:
      return "the sensor refused the request; check that its firmware offers it, then try again";
    case LineFailure::BadReply:
      return tcp ? "the reply was damaged; check the network and try again"
                 : "the reply was damaged; check the line (cable, --baud) and try again";
    case LineFailure::NotRecorded:
      return "the recording holds only what the sensor answered then; replay the commands "
             "that were recorded";
    // These share the hint after the switch. BadReply has a hint of its own, although StatusOf
    // gives it the same status 5.
    case LineFailure::Busy:
    case LineFailure::NoAnswer:
    case LineFailure::None:
      break;
  }
  return tcp ? "check the address and that the sensor is on; --timeout MS waits longer"
             : "check the cable, the baud rate (--baud) and that the sensor is on; "
               "--timeout MS waits longer";
}

}  // namespace

void ListenToLineReports() {
  SetLineReportFunction(KeepReport);
  SetLineLostFunction(KeepLineEnd);
}

void ForgetLineReport() {
  lastReport.clear();
}

Outcome TerminationOutcome() {
  if (TerminationSignal() == SIGTERM) {
    return Failure(ExitStatus::Terminated, "terminated by SIGTERM before the command was done");
  }
  // Any value but SIGTERM ends up here, so call this only once a signal has come.
  return Failure(ExitStatus::Interrupted,
                 "interrupted by SIGINT (Ctrl-C) before the command was done");
}

ExitStatus StatusOf(LineFailure failure) {
  switch (failure) {
    case LineFailure::None:
      return ExitStatus::Done;
    case LineFailure::NoLine:
      return ExitStatus::NoConnection;
    case LineFailure::ErrorReply:
      return ExitStatus::ErrorReply;
    case LineFailure::NotRecorded:
      return ExitStatus::NotRecorded;
    case LineFailure::Busy:
    case LineFailure::NoAnswer:
    case LineFailure::BadReply:
      break;
  }
  return ExitStatus::NoAnswer;
}

Outcome SensorFailure(std::string_view what, LineFailure failure, int errorReply,
                      std::string_view statusText) {
  std::string cause = lastReport;
  // Taken once: if it stayed, the next failure would be told with this one's cause.
  lastReport.clear();
  if (cause.empty()) {
    // The link told nothing of its own: the line and the window's status text.
    const std::string& line = SensorLineName();
    const std::string status = statusText.empty() ? "no reply" : std::string(statusText);
    // With no line name and no status text the cause is just "no reply"; with a line named L it is
    // "L: no reply".
    cause = line.empty() ? status : line + ": " + status;
    if (failure == LineFailure::ErrorReply) {
      cause += " (error reply " + std::to_string(errorReply) + " from the sensor)";
    }
  }
  // The failure must not be None here: StatusOf would give Done, and a message of failure would go
  // with exit code 0.
  return Failure(StatusOf(failure),
                 std::string(what) + " failed: " + cause + "; " + std::string(HintFor(failure)));
}

Outcome FileFailure(std::string_view what, const std::string& path, int error) {
  // Only a number in the range of errno values goes to strerror; 0, a negative one or 1000 and up
  // gets the fixed text.
  const std::string reason = error > 0 && error < 1000 ? std::strerror(error) : "cannot be written";
  return Failure(ExitStatus::FileError, std::string(what) + " \"" + path + "\": " + reason +
                                            "; check the path and its folder's permissions");
}

Outcome OutputOutcome(int error) {
  // EPIPE is what a write gives once the reader has gone, as when the output is piped into head.
  if (error == 0 || error == EPIPE) return Succeeded();
  return Failure(ExitStatus::FileError, std::string("writing standard output failed: ") +
                                            std::strerror(error) +
                                            "; check where the output goes (disk space)");
}
