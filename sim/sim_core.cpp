#include "sim/sim_core.h"

#include <iostream>

#include "sim/orders.h"

namespace sim {

double SurfaceClock::Now() const {
  if (frozen_) {
    return frozen_at_;
  }
  return std::chrono::duration<double>(Clock::now() - origin_).count();
}

double SurfaceClock::Take() {
  const double t = Now();
  if (step_ > 0.0) {
    frozen_at_ += step_;
  }
  return t;
}

void SurfaceClock::Freeze() {
  frozen_at_ = Now();
  frozen_ = true;
  step_ = 0.0;
}

void SurfaceClock::Step(double seconds) {
  frozen_at_ = Now();
  frozen_ = true;
  step_ = seconds;
}

void SurfaceClock::Run() {
  if (frozen_) {
    Set(frozen_at_);
    frozen_ = false;
    step_ = 0.0;
  }
}

void SurfaceClock::Set(double t) {
  // Sets both values, so the call works on a frozen clock and on a running one.
  frozen_at_ = t;
  origin_ =
      Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
}

void OrderLog::Add(std::uint8_t order, std::uint16_t argument) {
  if (entries_.size() == kMax) {
    entries_.pop_front();
    ++lost_;
  }
  entries_.emplace_back(order, argument);
}

std::string OrderLog::Text() const {
  std::string text = lost_ > 0 ? "lost=" + std::to_string(lost_) : std::string();
  for (const auto& [order, argument] : entries_) {
    if (!text.empty()) {
      text += ' ';
    }
    text += std::to_string(order) + ":" + std::to_string(argument);
  }
  return text;
}

SendPlan Respond(SimCore& core, const ParsedEvent& event) {
  if (core.recording) {
    if (!event.damaged) core.log.Add(event.request.order, event.request.argument);
    std::string why;
    SendPlan plan = core.recording->Answer(event, why);
    if (!why.empty()) std::cerr << "velmar-sensor-sim: " << why << std::endl;
    return plan;
  }
  if (event.damaged) {
    return ShapeFrame(BuildErrorFrame(ErrorCode::kDamagedRequest), core.faults.Take(ORD_ERROR));
  }
  const Request& r = event.request;
  core.log.Add(r.order, r.argument);
  const ActiveFaults faults = core.faults.Take(r.order);
  if (faults.error) {  // refused: the order is not carried out
    return ShapeFrame(BuildFrame(ORD_ERROR, *faults.error, {}), faults);
  }
  Reply reply = AnswerRequest(core.state, r, core.clock.Take());
  return ShapeFrame(std::move(reply.frame), faults, reply.baud_after);
}

SendPlan TriggerPlan(SimCore& core) {
  const ActiveFaults faults = core.faults.Take(ORD_RAW);
  if (faults.error) {
    return ShapeFrame(BuildFrame(ORD_ERROR, *faults.error, {}), faults);
  }
  return ShapeFrame(EvaluationFrame(core.state, core.clock.Take()), faults);
}

}  // namespace sim
