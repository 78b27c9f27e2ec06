#include "cli/exit_status.h"

#include <algorithm>
#include <cstdio>

std::string ExitStatusTable() {
  return "  0  done\n"
         "  2  bad usage: an unknown option or command, a missing or wrong value\n"
         "  3  no connection: the serial port or the TCP connection could not be opened\n"
         "  4  sensor refused: a family or firmware this program does not drive\n"
         "  5  sensor not answering: no reply in time, or a damaged one\n"
         "  6  sensor error reply: the sensor refused the request\n"
         "  7  file error: a file could not be read, was refused, or could not be written\n";
}

int Finish(const Outcome& outcome) {
  if (outcome.status != ExitStatus::Done || !outcome.message.empty()) {
    std::string line = outcome.message;
    std::ranges::replace(line, '\n', ' ');
    std::ranges::replace(line, '\r', ' ');
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgramName.size()), kProgramName.data(),
                 line.c_str());
    std::fflush(stderr);
  }
  return static_cast<int>(outcome.status);
}
