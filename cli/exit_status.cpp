/*
 * Turns the way a command ends into what its caller sees: an exit code and, where there is
 * something to say, one line on standard error. Finish takes the Outcome, has WriteNotice write
 * the message and returns the status as a number; it does not end the process itself. WriteNotice
 * also works alone, while a command goes on. The status table is text kept by hand beside the
 * enum, so a new status needs an entry in both.
 */
#include "cli/exit_status.h"

#include <algorithm>
#include <cstdio>

std::string ExitStatusTable() {
  // Numbers are right-aligned to three places and followed by two blanks, so a continued line
  // starts with five blanks. The adjacent literals join into one string, and each line needs its
  // own line end.
  return "  0  done\n"
         "  1  different: diff found the two sides unequal (as diff(1))\n"
         "  2  bad usage: an unknown option or command, a missing or wrong value\n"
         "  3  no connection: the serial port or the TCP connection could not be opened,\n"
         "     no usable one is saved, or the sensor ended it (closed the connection, the\n"
         "     serial line hung up)\n"
         "  4  sensor refused: a family or firmware this program does not drive, another\n"
         "     sensor found after the line was lost (run --reconnect), one that sends\n"
         "     no records by itself (record --trigger), or one the backup does not fit\n"
         "     (restore --check)\n"
         "  5  sensor not answering: no reply in time, or a damaged one\n"
         "  6  sensor error reply: the sensor refused the request\n"
         "  7  file error: a file could not be read, was refused, or could not be written\n"
         "  8  broker refused: the MQTT broker refused the login (run --mqtt)\n"
         "  9  broker not reached: the MQTT broker did not answer at the start (run --mqtt)\n"
         " 10  publishing refused: the MQTT broker refused records or the status (run --mqtt)\n"
         " 11  records not delivered: records were still queued or unconfirmed at the end\n"
         "     (run --mqtt)\n"
         " 12  not served: the Modbus TCP server could not listen on its address and port\n"
         "     (serve --modbus)\n"
         " 13  not all backed up: one sensor or more of backup --sensors was not backed up\n"
         "     (the summary table says why)\n"
         " 14  teach-assist: too few records, or not one group (it says why, and what it\n"
         "     would propose for each group)\n"
         " 20  not in the recording: a request the recording played back holds no answer\n"
         "     to, or the recording ended (--replay)\n"
         " 21  refused during a replay: the command would change the sensor (--replay)\n"
         " 22  audit log not written: the audit log could not be written and the settings\n"
         "     require it ([AUDIT] Required = 1): a change stops before it is made\n"
         " 23  audit log broken: audit verify found a line changed, removed or inserted\n"
         "130  interrupted: Ctrl-C (SIGINT) before the command had done its work\n"
         "143  terminated: SIGTERM before the command had done its work\n";
}

void WriteNotice(std::string_view message) {
  // A copy, because the characters behind a string_view cannot be changed; CR LF becomes two
  // blanks.
  std::string line(message);
  std::ranges::replace(line, '\n', ' ');
  std::ranges::replace(line, '\r', ' ');
  // The message is an argument, not the format, so a % in a path prints as it stands.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgramName.size()), kProgramName.data(),
               line.c_str());
  std::fflush(stderr);
}

int Finish(const Outcome& outcome) {
  // "Different" is an answer, not a failure: diff has said all there is.
  const bool failed = outcome.status != ExitStatus::Done && outcome.status != ExitStatus::Different;
  // A failure is told even when its message is empty. NoAnswer with the message "x" writes
  // "velmar-vudad-cli: x" and returns 5; Different without a message writes nothing and returns 1.
  if (failed || !outcome.message.empty()) WriteNotice(outcome.message);
  return static_cast<int>(outcome.status);
}
