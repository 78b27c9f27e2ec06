#include "support/loop_steps.h"

#include <gtest/gtest.h>

#include "app/operation_queue.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

bool AwaitingReplyTo(std::uint8_t order, std::uint16_t argument) {
  return ExchangeInProgress() && szWriteBuf[1] == order &&
         (szWriteBuf[2] | szWriteBuf[3] << 8) == argument;
}

StepWhen::StepWhen(std::function<bool()> condition, std::function<void()> step)
    : condition_(std::move(condition)), step_(std::move(step)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (taken_ || !condition_()) return;
    taken_ = true;
    timer_.stop();
    step_();
  });
  timer_.start(1);
}

LoopSteps::LoopSteps(const std::uint64_t& frames) : frames_(frames), start_(frames) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start(1);
  age_.start();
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

namespace {

// Far beyond what the slowest machine needs for a few frames.
constexpr qint64 kDeadlineMs = 60'000;

}  // namespace

void LoopSteps::Poll() {
  // A step may wait on the line and so come back here: one step at a time.
  if (stopped_ || busy_) return;
  // Every step taken, no STOP to press and the loop over: nothing is left to
  // do, also in a later loop of the same test.
  if (!stopping_ && next_ == steps_.size() && stop_flag != LOOP_RUNNING) {
    stopped_ = true;
    timer_.stop();
    return;
  }
  if (stop_flag == LOOP_RUNNING && age_.elapsed() > kDeadlineMs) {
    ADD_FAILURE() << "the loop came only " << Frames() << " frames far, " << next_ << " of "
                  << steps_.size() << " steps taken, in " << kDeadlineMs / 1000 << " s";
    stopped_ = true;
    timer_.stop();
    DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
    return;
  }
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
