#include "app/operation_queue.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "app/status_line.h"
#include "link/line_state.h"
#include "ui/events.h"

namespace {

constexpr std::string_view kWaitingText = "Waiting for the next RUN or VIDEO: ";
constexpr std::string_view kDroppedText = "Not carried out: ";

struct Queued {
  Operation operation;
  std::uint64_t serial = 0;
  // Clicked before or after a loop that ended on a failure: only the next
  // loop serves it (or a connection command drops it).
  bool heldForLoop = false;

  bool BetweenFrames() const { return !operation.name.empty(); }
};

std::deque<Queued> queued;
std::uint64_t nextSerial = 0;
bool drainPosted = false;
std::vector<ReleaseCall> releaseCalls;

bool SameClick(const Operation& a, const Operation& b) {
  return a.command == b.command && a.argument == b.argument && a.set == b.set;
}

bool IsLoopStart(const Queued& q) {
  return q.operation.repeat == Repeat::OneLoop;
}

// Queues operation as its repeat rule says.
void Enqueue(Operation operation, bool heldForLoop = false) {
  switch (operation.repeat) {
    case Repeat::Each:
      break;
    case Repeat::Merge:
      if (std::ranges::any_of(queued,
                              [&](const Queued& q) { return SameClick(q.operation, operation); })) {
        return;
      }
      break;
    case Repeat::Replace:
      std::erase_if(queued,
                    [&](const Queued& q) { return q.operation.command == operation.command; });
      break;
    case Repeat::OneLoop:
      std::erase_if(queued, IsLoopStart);
      break;
  }
  queued.push_back({std::move(operation), nextSerial++, heldForLoop});
}

bool RunnableOnFreeLine(const Queued& q) {
  return !q.heldForLoop;
}

std::string Names(bool (*which)(const Queued&)) {
  std::string text;
  for (const Queued& q : queued) {
    if (!which(q)) continue;
    if (!text.empty()) text += ", ";
    text += q.operation.name;
  }
  return text;
}

bool IsBetweenFrames(const Queued& q) {
  return q.BetweenFrames();
}

void Run(const Operation& operation) {
  operation.command(operation.argument, operation.set);
}

void Drain(void*) {
  drainPosted = false;
  // Each operation holds the line while it runs and lets it go when done;
  // one that finds it held again (by something it started) waits for that
  // release.
  while (!SensorLineBusy() && exit_flag == 0) {
    const auto next = std::ranges::find_if(queued, RunnableOnFreeLine);
    if (next == queued.end()) return;
    const Operation operation = std::move(next->operation);
    queued.erase(next);
    Run(operation);
  }
}

// From the release of the last hold: the calls due then are made at once,
// and the queue runs once the operation that let go has returned, not inside it.
void LineReleased() {
  for (const ReleaseCall call : std::exchange(releaseCalls, {})) call();
  if (drainPosted || std::ranges::none_of(queued, RunnableOnFreeLine)) return;
  drainPosted = true;
  PostDeferredCall(Drain, nullptr);
}

}  // namespace

void RunOnFreeLine(LineCommand command, int argument, int set, Repeat repeat) {
  if (!SensorLineBusy() && std::ranges::none_of(queued, RunnableOnFreeLine)) {
    command(argument, set);
    return;
  }
  Enqueue({command, argument, set, repeat, {}});
  if (!SensorLineBusy()) LineReleased();
}

void RunBetweenFrames(Operation operation) {
  if (!SensorLineBusy() && std::ranges::none_of(queued, RunnableOnFreeLine) &&
      stop_flag == LOOP_IDLE) {
    // The same GET or SEND held for the next loop is this one.
    if (operation.repeat == Repeat::Merge) {
      std::erase_if(queued, [&](const Queued& q) { return SameClick(q.operation, operation); });
    }
    Run(operation);
    return;
  }
  if (stop_flag == LOOP_FAILED) {
    AppendConnLog(std::string(kWaitingText) + operation.name);
    Enqueue(std::move(operation), true);
    return;
  }
  Enqueue(std::move(operation));
  if (!SensorLineBusy()) LineReleased();
}

void ServeBetweenFrames() {
  // What is clicked while these run waits for the next frame.
  const std::uint64_t end = nextSerial;
  for (;;) {
    const auto next = std::ranges::find_if(
        queued, [end](const Queued& q) { return q.BetweenFrames() && q.serial < end; });
    if (next == queued.end() || exit_flag != 0) return;
    const Operation operation = std::move(next->operation);
    queued.erase(next);
    Run(operation);
  }
}

void ReportWaitingAfterFailure() {
  const std::string names = Names(IsBetweenFrames);
  if (names.empty()) return;
  for (Queued& q : queued) q.heldForLoop = q.BetweenFrames();
  AppendConnLog(std::string(kWaitingText) + names);
}

void DropBetweenFrames() {
  const std::string names = Names(IsBetweenFrames);
  if (names.empty()) return;
  std::erase_if(queued, IsBetweenFrames);
  AppendConnLog(std::string(kDroppedText) + names);
}

bool OperationWaiting(LineCommand command) {
  return std::ranges::any_of(queued,
                             [command](const Queued& q) { return q.operation.command == command; });
}

std::string WaitingOperations() {
  return Names(IsBetweenFrames);
}

void CallWhenLineReleased(ReleaseCall call) {
  if (!SensorLineBusy()) {
    call();
    return;
  }
  if (std::ranges::find(releaseCalls, call) == releaseCalls.end()) releaseCalls.push_back(call);
}

void InitOperationQueue() {
  SetLineReleaseHook(LineReleased);
}

void DiscardOperations() {
  queued.clear();
  releaseCalls.clear();
}
