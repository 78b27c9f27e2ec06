#include "support/loop_steps.h"

#include "app/operation_queue.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

LoopSteps::LoopSteps(const std::uint64_t& frames) : frames_(frames), start_(frames) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start(1);
}

LoopSteps& LoopSteps::At(std::uint64_t frame, std::function<void()> step) {
  steps_.push_back(Step{frame, std::move(step)});
  return *this;
}

LoopSteps& LoopSteps::StopAfter(std::uint64_t after) {
  stopping_ = true;
  stopAfter_ = after;
  return *this;
}

void LoopSteps::Poll() {
  // A step may wait on the line and so come back here: one step at a time.
  if (stopped_ || busy_) return;
  if (next_ < steps_.size()) {
    if (Frames() < steps_[next_].frame) return;
    busy_ = true;
    lastStepAt_ = Frames();
    steps_[next_].action();
    ++next_;
    busy_ = false;
    return;
  }
  if (stopping_ && WaitingOperations().empty() && Frames() >= lastStepAt_ + stopAfter_) {
    stopped_ = true;
    timer_.stop();
    DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
  }
}
