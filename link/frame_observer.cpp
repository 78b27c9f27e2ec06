/*
 * Holds the one observer pointer and reads the steady clock, whose differences are unaffected by
 * wall-clock changes.
 */
#include "link/frame_observer.h"

#include <chrono>

FrameObserver frameObserver = nullptr;

void SetFrameObserver(FrameObserver observer) {
  frameObserver = observer;
}

std::int64_t FrameClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
