#pragma once
// The frame log in words: the columns a frame is shown in, the text of each
// cell, the bytes in hex, and the text file the log is saved as. Formatted
// only for what is shown or saved, never as the frames come.

#include <cstdint>
#include <string>
#include <string_view>

#include "link/frame_log.h"

enum class FrameLogColumn {
  Time,         // milliseconds since the log began or was cleared
  Direction,    // out, in, or in by itself
  Order,        // order by name and number
  Argument,     // the header's argument (an error reply's error number)
  Length,       // the data length the header announces
  HeaderCheck,  // ok, BAD, or - when there was no header to check
  DataCheck,    // ok, BAD, or - when there were no data to check
  Outcome,      // how the exchange ended
  RoundTrip,    // milliseconds from the request to this frame
};
inline constexpr int FRAME_LOG_COLUMNS = 9;

// The column's caption, and the widest text it is to show whole.
std::string_view FrameLogCaption(FrameLogColumn column);
std::string_view FrameLogWidest(FrameLogColumn column);

// The order's name ("RAW"); "ERROR" for an error reply's 0, "?" for a code
// the program never sends.
std::string_view OrderName(std::uint8_t order);

// The text of one cell of the frame; epoch: the log's time zero.
std::string FrameLogCell(const FrameRecord& frame, FrameLogColumn column, std::int64_t epoch);

// The frame's bytes for the detail view: a line saying how many there are,
// then sixteen to a line in hex with their offset and as text.
std::string FrameLogHex(const FrameRecord& frame);

// The log as a text file: a title line, a line of captions, then one line
// per frame, oldest first: its cells and its bytes in hex, separated by tabs.
std::string FrameLogText(const FrameLog& log);
