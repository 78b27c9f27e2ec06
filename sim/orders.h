#pragma once
// The order handlers: what the sensor does with a request and what it answers.

#include <cstdint>

#include "sim/frames.h"
#include "sim/request_parser.h"
#include "sim/sensor_state.h"

namespace sim {

struct Reply {
  Bytes frame;
  int baud_after = -1;  // baud index to switch to once the reply is out; -1 = none
};

// Answers one valid request at surface time t (seconds).
Reply AnswerRequest(SensorState& state, const Request& request, double t);

// The evaluation frame (order 8) of a scan at surface time t: also what
// trigger mode sends by itself.
Bytes EvaluationFrame(SensorState& state, double t);

// Trigger mode: "RS-232-Mode" of parameter set 0 in RAM is 1.
bool TriggerModeOn(const SensorState& state);

}  // namespace sim
