#pragma once
// Compares the features of a scan with the teach vectors of a set, the way the
// calculation and evaluation modes of the set say, and forms the evaluation
// record and the teach row the sensor sends.

#include <array>
#include <cstdint>

#include "sim/records.h"
#include "sim/surface.h"

namespace sim {

struct Verdict {
  std::uint16_t hit = 255;  // matching vector from 0; 255 = none
  std::uint16_t outputs = 0;
  std::uint16_t group = 0;
  std::int16_t distance = -1;
  std::array<std::int16_t, 5> distances{-1, -1, -1, -1, -1};
};

Verdict Evaluate(const Features& f, const ParamSet& set, const TeachTable& table);

EvaluationRecord MakeEvaluationRecord(std::uint16_t counter, const Features& f, const Verdict& v);

// The row a teach makes: the features of the scan, the row's own tolerances and group.
TeachRow TeachRowFrom(const Features& f, const TeachRow& old);

}  // namespace sim
