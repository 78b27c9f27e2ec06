#pragma once
// When to ask the sensor again for something that is watched: at most once
// an interval, counted from the start of one request to the start of the
// next, and only when the line is free, so the asking fits between other
// work on the line. A request that took longer than the interval is followed
// by the next as soon as the line is free, never by two at once to catch up.

#include <chrono>
#include <optional>

class PollSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PollSchedule(Clock::duration interval) : interval_(interval) {}

  // Whether a request may start at `now`: none yet, or the last one began an
  // interval or more ago.
  [[nodiscard]] bool Due(Clock::time_point now) const {
    return Wait(now) == Clock::duration::zero();
  }
  // How long from `now` until one may start; zero when it may now.
  [[nodiscard]] Clock::duration Wait(Clock::time_point now) const {
    if (!last_ || now >= *last_ + interval_) return Clock::duration::zero();
    return *last_ + interval_ - now;
  }
  // A request began at `now`.
  void Began(Clock::time_point now) { last_ = now; }

  [[nodiscard]] Clock::duration interval() const { return interval_; }

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> last_;
};
