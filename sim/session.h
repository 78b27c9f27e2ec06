#pragma once
// One client conversation over any byte pipe: requests in, the send plans of
// the answers out, step by step (pauses, chunks, pacing at the line's baud
// rate), and damaged-request replies when the line goes quiet mid-request.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

#include "sim/faults.h"
#include "sim/request_parser.h"
#include "sim/sim_core.h"

namespace sim {

struct SessionOptions {
  int idle_ms = 200;  // quiet time after which an unfinished request counts as damaged
  bool pace = false;  // spend 10 bit times of the current baud rate per byte
};

class Session : public QObject {
  Q_OBJECT

 public:
  // What a transport offers the session.
  struct Io {
    // Writes what it can; returns the bytes taken (0 when the pipe is full).
    std::function<std::size_t(std::span<const std::uint8_t>)> write;
    // Bytes sent but not yet taken by the peer.
    std::function<std::size_t()> backlog;
    // Asks for a call of Writable() once the pipe has room again.
    std::function<void()> want_writable;
    // Hangs up; false when the transport cannot (a serial line just goes on).
    std::function<bool()> hang_up;
  };

  // Output beyond this is dropped: a client that never reads cannot grow us.
  static constexpr std::size_t kMaxQueued = 256 * 1024;
  // Evaluation frames of trigger mode wait while the peer has this much unread.
  static constexpr std::size_t kMaxUnsolicitedBacklog = 1024;

  Session(SimCore& core, SessionOptions options, Io io, QObject* parent = nullptr);

  void Receive(std::span<const std::uint8_t> bytes);
  void Writable();
  // Trigger mode: whether the peer keeps up with the frames of the sensor's own.
  [[nodiscard]] bool TakesUnsolicited() const;
  // Trigger mode: an evaluation frame of the sensor's own.
  void SendUnsolicited(const SendPlan& plan);
  // Forgets a half-received request and everything not yet sent.
  void Reset();

 private:
  void Enqueue(SendPlan plan);
  void Pump();
  bool FinishStep();
  std::size_t PacedAllowance(std::size_t wanted, int& wait_ms);
  [[nodiscard]] double LineBusySeconds() const;
  [[nodiscard]] double ByteRate() const;

  SimCore& core_;
  SessionOptions options_;
  Io io_;
  RequestParser parser_;
  QTimer idle_timer_;
  QTimer step_timer_;
  std::deque<SendStep> queue_;
  std::size_t queued_bytes_ = 0;
  std::size_t offset_ = 0;  // bytes of the front step already written
  bool delay_done_ = false;
  bool waiting_writable_ = false;
  bool closed_ = false;
  double pace_start_ = 0.0;  // start of the current burst on the line, seconds
  std::size_t pace_bytes_ = 0;
};

}  // namespace sim
