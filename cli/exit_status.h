#pragma once
// The command line's exit statuses, one for each way it can end, and the one
// line on standard error that says what failed and what to try.

#include <string>
#include <string_view>
#include <utility>

enum class ExitStatus : int {
  Done = 0,               // the command did what it was asked
  Different = 1,          // diff: the two sides differ
  Usage = 2,              // bad arguments: an unknown option or command, a value out of range
  NoConnection = 3,       // the serial port or the TCP connection could not be opened
  Refused = 4,            // the sensor is one this program does not drive (family or firmware),
                          // or one a backup does not fit (restore --check)
  NoAnswer = 5,           // the sensor did not answer, or its reply was damaged
  ErrorReply = 6,         // the sensor answered with an error reply
  FileError = 7,          // a file could not be read, was refused, or could not be written
  BrokerRefused = 8,      // run --mqtt: the broker refused the login
  BrokerUnreachable = 9,  // run --mqtt: the broker could not be reached at the start
  PublishRefused = 10,    // run --mqtt: the broker refused records or the status
  NotDelivered = 11,      // run --mqtt: records were still not delivered at the end
  NotServed = 12,         // serve: the Modbus TCP server could not listen
  NotAllBackedUp = 13,    // backup --sensors: one sensor or more was not backed up
  NoProposal = 14,        // teach-assist: too few records, or not one group
  NotRecorded = 20,       // --replay: the recording holds no answer to a request, or ended
  ReplayRefused = 21,     // --replay: the command would change the sensor
  AuditNotWritten = 22,   // the audit log could not be written, and the settings require it
  AuditBroken = 23,       // audit verify: a line of the audit log was changed, removed or inserted
  Interrupted = 130,      // SIGINT (Ctrl-C) before the command had done its work
  Terminated = 143,       // SIGTERM before the command had done its work
};

// A command's end: its status and, for every status but Done, the line to tell.
struct Outcome {
  ExitStatus status = ExitStatus::Done;
  std::string message;  // what failed; what to try
};

inline Outcome Succeeded() {
  return {};
}
inline Outcome Failure(ExitStatus status, std::string message) {
  return {status, std::move(message)};
}

// The program name every line on standard error begins with.
inline constexpr std::string_view kProgramName = "velmar-vudad-cli";

// The table of statuses for --help and the README: "  0  done" ...
std::string ExitStatusTable();

// Writes "velmar-vudad-cli: MESSAGE" as one line on standard error (line ends
// inside the message become blanks) and returns the status as a process exit code.
int Finish(const Outcome& outcome);
// The same line for something to tell while the command goes on.
void WriteNotice(std::string_view message);
