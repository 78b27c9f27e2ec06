#pragma once
// Clicks made while the program waits on the line, paced by what the line
// does instead of by the clock, so that a test holds on a fast machine and on
// a slow one alike. LoopSteps: during a RUN or VIDEO loop, each step once the
// loop has come so many frames further than when the steps were set, and
// STOP's mouse-down once everything clicked has been served and frames more
// have come: the same few frames around the same clicks, and a short order
// log, however fast the loop runs. StepWhen: one step as soon as a state
// holds, such as the wait for the reply to a given request.

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

// True while an exchange waits for the reply to this request.
bool AwaitingReplyTo(std::uint8_t order, std::uint16_t argument);

// The step, once, from inside the first pass of event processing (a line's
// wait, as a click lands there) where the condition holds.
class StepWhen {
 public:
  StepWhen(std::function<bool()> condition, std::function<void()> step);
  StepWhen(const StepWhen&) = delete;
  StepWhen& operator=(const StepWhen&) = delete;
  // True once the step was taken.
  [[nodiscard]] bool taken() const { return taken_; }

 private:
  std::function<bool()> condition_;
  std::function<void()> step_;
  bool taken_ = false;
  QTimer timer_;
};

class LoopSteps {
 public:
  // frames: the loop's count, runRecords for RUN, videoPasses for VIDEO.
  explicit LoopSteps(const std::uint64_t& frames);
  LoopSteps(const LoopSteps&) = delete;
  LoopSteps& operator=(const LoopSteps&) = delete;

  // The step, from inside the loop's waits as a click lands, once `frame`
  // frames have come; steps are taken in the order they were given.
  LoopSteps& At(std::uint64_t frame, std::function<void()> step);
  // STOP's mouse-down once every step is taken, nothing waits for the loop
  // any more and `after` frames have come since the last step. Two frames
  // leave at least one whole frame after what a step clicked was served.
  LoopSteps& StopAfter(std::uint64_t after);
  // With or without StopAfter, a loop still running a minute after the steps
  // were set is stopped and the test fails, rather than hanging.
  // The frames come since the steps were set.
  [[nodiscard]] std::uint64_t Frames() const { return frames_ - start_; }

 private:
  void Poll();

  struct Step {
    std::uint64_t frame;
    std::function<void()> action;
  };
  const std::uint64_t& frames_;
  const std::uint64_t start_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::uint64_t lastStepAt_ = 0;
  std::uint64_t stopAfter_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;
  bool busy_ = false;
  QTimer timer_;
  QElapsedTimer age_;
};
