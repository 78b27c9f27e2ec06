/*
 * Keeps one single observer and a small table of watchers, and reduces them to the one pointer the
 * exchange tests and calls. Each change ends in Choose, which points it at TellEveryone as soon as
 * there is a watcher, and otherwise at the single observer, or null.
 */
#include "link/frame_observer.h"

#include <array>
#include <chrono>

FrameObserver frameObserver = nullptr;

namespace {

struct Watching {
  FrameWatcher watcher = nullptr;
  void* context = nullptr;
};

FrameObserver single = nullptr;
std::array<Watching, kMaxFrameWatchers> watching{};
int watchers = 0;

void TellEveryone(const FrameEvent& event) {
  if (single != nullptr) single(event);
  for (int i = 0; i < watchers; ++i) watching[i].watcher(watching[i].context, event);
}

void Choose() {
  frameObserver = watchers > 0 ? TellEveryone : single;
}

}  // namespace

void SetFrameObserver(FrameObserver observer) {
  single = observer;
  Choose();
}

bool AddFrameWatcher(FrameWatcher watcher, void* context) {
  if (watcher == nullptr || watchers == kMaxFrameWatchers) return false;
  watching[static_cast<std::size_t>(watchers++)] = {watcher, context};
  Choose();
  return true;
}

void RemoveFrameWatcher(FrameWatcher watcher, void* context) {
  for (int i = 0; i < watchers; ++i) {
    if (watching[i].watcher == watcher && watching[i].context == context) {
      // Moves the later entries up, so that those in use stay the first ones, in the order added.
      // A pair added twice loses one entry per call.
      for (int j = i + 1; j < watchers; ++j) watching[j - 1] = watching[j];
      watching[--watchers] = {};
      break;
    }
  }
  Choose();
}

std::int64_t FrameClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
