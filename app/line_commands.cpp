#include "app/line_commands.h"

#include <algorithm>
#include <deque>

#include "link/line_state.h"
#include "ui/events.h"

namespace {

struct Queued {
  LineCommand command;
  int argument;
};

// At most one entry per command, so it stays as short as the list of commands.
std::deque<Queued> queued;
bool drainPosted = false;

void Drain(void*) {
  drainPosted = false;
  // Each command holds the line while it runs and lets it go when done; one
  // that found it held again (by something it started) waits for that release.
  while (!queued.empty() && !SensorLineBusy() && exit_flag == 0) {
    const Queued next = queued.front();
    queued.pop_front();
    next.command(next.argument);
  }
}

// From the release of the last hold: the queue runs once the operation that
// let go has returned, not inside it.
void LineReleased() {
  if (queued.empty() || drainPosted) return;
  drainPosted = true;
  PostDeferredCall(Drain, nullptr);
}

}  // namespace

void RunOnFreeLine(LineCommand command, int argument) {
  if (!SensorLineBusy() && queued.empty()) {
    command(argument);
    return;
  }
  std::erase_if(queued, [command](const Queued& q) { return q.command == command; });
  queued.push_back({command, argument});
  if (!SensorLineBusy()) LineReleased();
}

bool LineCommandQueued(LineCommand command) {
  return std::ranges::any_of(queued, [command](const Queued& q) { return q.command == command; });
}

void InitLineCommands() {
  SetLineReleaseHook(LineReleased);
}

void DiscardLineCommands() {
  queued.clear();
}
