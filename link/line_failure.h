#pragma once
// What kind of failure ended an exchange with the sensor: the front ends
// tell the operator (or a script, by exit status) whether there was no line,
// no answer, or an answer that refused or could not be read.

#include <cstdint>

enum class LineFailure : std::uint8_t {
  None,         // the reply came and checked out
  Busy,         // another exchange waits on the line: nothing was sent
  NoLine,       // no line is open, or the sensor closed it during the wait
  NoAnswer,     // the reply did not come (whole) within its time
  ErrorReply,   // the sensor answered with an error reply (its number beside it)
  BadReply,     // a reply came but its header, data or length is wrong
  NotRecorded,  // a recording played back holds no answer to the request (or has ended)
};
