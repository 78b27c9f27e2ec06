#pragma once
// The simulator without its transports: sensor state, fault rules, the log
// of received orders and the surface clock, and the two ways frames leave the
// sensor (answers to requests and, in trigger mode, evaluation frames of its own).

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "sim/faults.h"
#include "sim/recording_player.h"
#include "sim/request_parser.h"
#include "sim/sensor_state.h"

namespace sim {

// Surface time in seconds; can be frozen so a test sees the same scan twice,
// or stepped: each request answered moves it on by a fixed step, so a run of
// records sees the same stretch of surface however fast it asks.
class SurfaceClock {
 public:
  [[nodiscard]] double Now() const;
  // The time for the request being answered; a stepping clock moves on after it.
  double Take();
  void Freeze();
  void Run();
  void Set(double t);
  void Step(double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point origin_ = Clock::now();
  bool frozen_ = false;
  double frozen_at_ = 0.0;
  double step_ = 0.0;  // > 0: stepping (frozen_ too)
};

// The orders received, with their arguments; the oldest fall out beyond kMax,
// and the log counts them, so a reader never takes a cut log for a whole one.
class OrderLog {
 public:
  static constexpr std::size_t kMax = 1024;
  void Add(std::uint8_t order, std::uint16_t argument);
  void Clear() {
    entries_.clear();
    lost_ = 0;
  }
  // How many orders fell out since the last Clear().
  [[nodiscard]] std::uint64_t Lost() const { return lost_; }
  // "5:0 7:0 10:0"; led by "lost=N " when N orders fell out before them.
  [[nodiscard]] std::string Text() const;

 private:
  std::deque<std::pair<std::uint8_t, std::uint16_t>> entries_;
  std::uint64_t lost_ = 0;
};

struct SimCore {
  SensorState start_state = DefaultSensorState();  // what "state reset" returns to
  SensorState state = DefaultSensorState();
  FaultList faults;
  OrderLog log;
  SurfaceClock clock;
  // --replay: a capture answers instead of the simulated surface.
  std::shared_ptr<RecordingPlayer> recording;
};

// The answer to one parsed request (or damaged one), faults applied.
SendPlan Respond(SimCore& core, const ParsedEvent& event);
// An evaluation frame sent by the sensor itself, faults applied.
SendPlan TriggerPlan(SimCore& core);

}  // namespace sim
