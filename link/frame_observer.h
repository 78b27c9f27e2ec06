#pragma once
// What went over the line, frame by frame, for whoever watches: the window's
// frame log, a capture file, a trace of a front end without a window. Off
// unless someone watches; the exchange then only tests a pointer, so a line
// nobody watches pays nothing for it.

#include <cstdint>
#include <span>

enum class FrameDirection : std::uint8_t {
  Sent,      // a request to the sensor
  Received,  // the reply to a request, or what arrived before its wait gave up
  ByItself,  // a frame the sensor sent by itself (trigger mode)
};

// One check of a received frame.
enum class FrameCheck : std::uint8_t {
  NotMade,  // nothing to check: no header came, or no data announced or arrived
  Good,
  Bad,
};

// How the exchange a received frame belongs to ended.
enum class FrameOutcome : std::uint8_t {
  Sent,        // a request: its reply tells how its exchange ended
  Answered,    // the reply came whole and checked out
  Timeout,     // the reply did not come (whole) within its time
  NoLine,      // no line was open, or the sensor closed it during the wait
  BadHeader,   // the header check failed, or it announced more data than a frame holds
  BadData,     // the data check failed
  LineError,   // the serial port reported lost input, parity or framing errors
  ErrorReply,  // the sensor refused the request; the header's argument is its error number
  Late,        // the late reply to an earlier request, passed over
  Abandoned,   // the program closed during the wait
  ByItself,    // a frame the sensor sent by itself
  Stray,       // bytes that made no frame, thrown away before the next request
};

// One frame, as the observer sees it: raw facts, formatted by whoever shows them.
struct FrameEvent {
  std::int64_t time = 0;        // steady clock, nanoseconds (FrameClockNow)
  std::int64_t roundTrip = -1;  // nanoseconds since its request was sent; -1: none
  FrameDirection direction = FrameDirection::Sent;
  FrameOutcome outcome = FrameOutcome::Sent;
  FrameCheck headerCheck = FrameCheck::NotMade;
  FrameCheck dataCheck = FrameCheck::NotMade;
  // The frame's bytes, header first: all that was sent, or all of the frame
  // that arrived (fewer than a whole frame when the wait gave up). Valid only
  // during the call.
  std::span<const std::uint8_t> bytes;
};

// Called on the line's thread, inside the exchange: it must be quick and must
// not start an exchange of its own.
using FrameObserver = void (*)(const FrameEvent&);

// The window's frame log watches through this one; nullptr ends its watching.
void SetFrameObserver(FrameObserver observer);

// Others watch beside it, each with a context of its own (a capture file);
// the same rules hold for them. At most kMaxFrameWatchers at once: false when
// that many watch already.
using FrameWatcher = void (*)(void* context, const FrameEvent&);
inline constexpr int kMaxFrameWatchers = 4;
bool AddFrameWatcher(FrameWatcher watcher, void* context);
void RemoveFrameWatcher(FrameWatcher watcher, void* context);

// What the exchange calls: nullptr when nobody watches, the observer set when
// it alone watches, else a call of them all.
extern FrameObserver frameObserver;

// The clock of FrameEvent::time.
std::int64_t FrameClockNow();
