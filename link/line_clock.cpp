/*
 * Maps steady clock readings to wall time through one fixed pair of readings, and finds the
 * arrival time of the last reply from the best source there is.
 */
#include "link/line_clock.h"

#include "link/frame_observer.h"
#include "link/transport.h"

namespace {

struct ClockPair {
  std::int64_t frameClock = FrameClockNow();
  std::int64_t wall = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
};

const ClockPair& Pair() {
  // Made at the first call and then kept, so a later change of the system clock does not shift
  // mapped times against each other.
  static const ClockPair pair;
  return pair;
}

std::int64_t replyClock = -1;

}  // namespace

std::int64_t FrameWallMicroseconds(std::int64_t frameClock) {
  const ClockPair& pair = Pair();
  // Nanoseconds to microseconds: a reading 5000000 ns after the pair gives wall + 5000.
  return pair.wall + (frameClock - pair.frameClock) / 1000;
}

void NoteReplyClock(std::int64_t frameClock) {
  replyClock = frameClock;
}

std::chrono::system_clock::time_point ReplyArrival() {
  using std::chrono::microseconds;
  using std::chrono::system_clock;
  if (const Transport* line = LineTransport(); line != nullptr) {
    if (const auto recorded = line->RecordedArrival()) {
      return system_clock::time_point(microseconds(*recorded));
    }
  }
  if (replyClock >= 0)
    return system_clock::time_point(microseconds(FrameWallMicroseconds(replyClock)));
  return system_clock::now();
}
