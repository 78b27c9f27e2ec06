/*
 * Feeds received bytes to the parser, has Respond turn each event into a send plan, and plays the
 * plans out in order. Enqueue adds the steps to one queue and Pump works on its front: first the
 * pause, then the bytes, then FinishStep for a baud switch or hang-up. Pump returns whenever it
 * must wait, and the step timer or Writable() calls it again, so offset_ and delay_done_ keep the
 * place within the front step. All of it relies on the event loop of the session's thread.
 */
#include "sim/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sim {
namespace {

// A line idle for longer than this starts a new burst; shorter gaps are timer jitter.
constexpr double kPaceSlack = 0.005;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ToWaitMs(double seconds) {
  // Rounds up so that the timer does not fire too early: 0.0021 s becomes 3 ms. At least 1 ms
  // keeps Pump from spinning on a zero timer.
  return std::max(1, static_cast<int>(std::ceil(seconds * 1000.0)));
}

}  // namespace

Session::Session(SimCore& core, SessionOptions options, Io io, QObject* parent)
    : QObject(parent), core_(core), options_(options), io_(std::move(io)) {
  idle_timer_.setSingleShot(true);
  step_timer_.setSingleShot(true);
  step_timer_.setTimerType(Qt::PreciseTimer);
  connect(&idle_timer_, &QTimer::timeout, this, [this] {
    if (parser_.Expire()) {
      Enqueue(Respond(core_, {.damaged = true, .request = {}}));
    }
  });
  connect(&step_timer_, &QTimer::timeout, this, [this] { Pump(); });
}

void Session::Receive(std::span<const std::uint8_t> bytes) {
  if (closed_) {
    return;
  }
  for (const ParsedEvent& event : parser_.Feed(bytes)) {
    Enqueue(Respond(core_, event));
    // Enqueue may send at once and reach a hang-up, after which the remaining requests go
    // unanswered.
    if (closed_) {
      return;
    }
  }
  if (parser_.Pending()) {
    // Restarts with each batch of bytes, so the quiet time counts from the last one received.
    idle_timer_.start(options_.idle_ms);
  } else {
    idle_timer_.stop();
  }
}

void Session::Writable() {
  waiting_writable_ = false;
  Pump();
}

bool Session::TakesUnsolicited() const {
  return !closed_ && queued_bytes_ + io_.backlog() <= kMaxUnsolicitedBacklog;
}

void Session::SendUnsolicited(const SendPlan& plan) {
  if (TakesUnsolicited()) {
    Enqueue(plan);
  }
}

void Session::Reset() {
  parser_.Reset();
  idle_timer_.stop();
  step_timer_.stop();
  queue_.clear();
  queued_bytes_ = 0;
  offset_ = 0;
  delay_done_ = false;
}

void Session::Enqueue(SendPlan plan) {
  std::size_t bytes = 0;
  for (const SendStep& step : plan) {
    bytes += step.bytes.size();
  }
  // What the transport still holds counts too: a socket takes every byte
  // into its own buffer, so a peer that never reads would grow it unbounded.
  const std::size_t held = io_.backlog();
  // A plan is taken whole or not at all, so a frame is never queued in part.
  if (plan.empty() || queued_bytes_ + held + bytes > kMaxQueued) {
    return;
  }
  queued_bytes_ += bytes;
  std::move(plan.begin(), plan.end(), std::back_inserter(queue_));
  Pump();
}

void Session::Pump() {
  while (!queue_.empty() && !closed_) {
    if (step_timer_.isActive() || waiting_writable_) {
      return;
    }
    SendStep& step = queue_.front();
    if (!delay_done_) {
      // Set before the timer starts, so that the next Pump goes on to the bytes instead of pausing
      // again.
      delay_done_ = true;
      if (step.delay_ms > 0) {
        step_timer_.start(step.delay_ms);
        return;
      }
    }
    if (offset_ < step.bytes.size()) {
      std::size_t allowed = step.bytes.size() - offset_;
      if (options_.pace) {
        int wait_ms = 0;
        allowed = PacedAllowance(allowed, wait_ms);
        if (allowed == 0) {
          step_timer_.start(wait_ms);
          return;
        }
      }
      const std::size_t written = io_.write(std::span(step.bytes).subspan(offset_, allowed));
      offset_ += written;
      queued_bytes_ -= written;
      pace_bytes_ += written;
      // The pipe is full. Pump does nothing more until Writable() clears the flag, even if new
      // plans arrive.
      if (written < allowed) {
        waiting_writable_ = true;
        io_.want_writable();
        return;
      }
      continue;
    }
    // A baud switch or hang-up waits until the last byte is on the wire.
    if (options_.pace && (step.close_after || step.baud_after >= 0) && LineBusySeconds() > 0.0) {
      step_timer_.start(ToWaitMs(LineBusySeconds()));
      return;
    }
    if (!FinishStep()) {
      return;
    }
  }
}

bool Session::FinishStep() {
  // Taken out of the queue first, because Reset below clears the queue while the step's fields are
  // still needed.
  const SendStep step = std::move(queue_.front());
  queue_.pop_front();
  offset_ = 0;
  delay_done_ = false;
  if (step.baud_after >= 0) {
    core_.state.baud_index = step.baud_after;
    // The bytes counted so far went out at the old rate; a new burst keeps them from being charged
    // at the new one.
    pace_start_ = Seconds();
    pace_bytes_ = 0;
  }
  if (step.close_after) {
    Reset();
    // Stays false on a line that cannot hang up: the rest of the queue is gone, but later requests
    // are still answered.
    closed_ = io_.hang_up();
    return false;
  }
  return true;
}

double Session::ByteRate() const {
  const int baud = BaudRate(core_.state.baud_index);
  // Ten bit times per byte: 9600 baud gives 960 bytes per second. An index without a rate counts
  // as 115200, which also avoids a division by zero.
  return (baud > 0 ? baud : 115200) / 10.0;
}

// Positive while the line is still sending, negative once it is idle. With 96 bytes at 960 per
// second, 0.04 s after the start, 0.06 s are left.
double Session::LineBusySeconds() const {
  return pace_start_ + static_cast<double>(pace_bytes_) / ByteRate() - Seconds();
}

std::size_t Session::PacedAllowance(std::size_t wanted, int& wait_ms) {
  const double rate = ByteRate();
  const double now = Seconds();
  if (-LineBusySeconds() > kPaceSlack) {
    pace_start_ = now;
    pace_bytes_ = 0;
  }
  // One byte may start at once, and one more for each byte time that has passed. At 960 bytes per
  // second, 0.010 s into a burst, 9 + 1 bytes are due; with 4 already written, 6 may go now.
  const double due =
      std::floor((now - pace_start_) * rate) + 1.0 - static_cast<double>(pace_bytes_);
  if (due < 1.0) {
    wait_ms = ToWaitMs(LineBusySeconds());
    return 0;
  }
  return std::min(wanted, static_cast<std::size_t>(due));
}

}  // namespace sim
