#pragma once
// Clicks made during a RUN or VIDEO loop, paced by the loop's own frames
// instead of by the clock: each step is taken once the loop has come so many
// frames further than when the steps were set, and STOP's mouse-down once
// everything clicked has been served and frames more have come. A loop that
// runs fast or slow therefore makes the same few frames around the same
// clicks, and a test reads a short order log on any machine.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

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
};
