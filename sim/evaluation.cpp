/*
 * Decides which taught vector a scan matches. Evaluate picks the features to compare from the
 * set's calculation mode, runs Compare on each teach row in use and chooses a row by the
 * evaluation mode. The Verdict it returns then goes into MakeEvaluationRecord together with the
 * same features. TeachRowFrom goes the other way and turns a scan into a row that later
 * evaluations compare against.
 */
#include "sim/evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sim {
namespace {

// Which features each calculation mode compares.
enum Feature : unsigned { kF = 1, kA = 2, kR = 4, kV = 8, kE = 16 };
// The position is the calculation mode: mode 0 compares kF alone, mode 4 compares kF, kA and kE.
constexpr std::array<unsigned, 14> kCalcFeatures = {
    kF,           kA,           kR,           kV,           kF | kA | kE,
    kF | kR | kE, kF | kV | kE, kV | kA | kE, kV | kR | kE, kF | kR | kA,
    kF | kV | kA, kV | kA | kE, kV | kR | kE, kV | kR | kA};

struct Match {
  bool inside = false;
  double distance = 0.0;
};

// inside holds only if every chosen feature is within its tolerance; distance is the root of the
// summed squares, so differences of 3 and 4 give 5. The sum goes on after a miss, because
// evaluation mode 2 ranks rows that are outside too.
Match Compare(const Features& f, const TeachRow& row, unsigned features) {
  const auto& w = row.words;
  const std::array<std::pair<unsigned, std::pair<int, int>>, 4> pairs = {{
      {kF, {f.freq, w[kFreq]}},
      {kA, {f.ampl, w[kAmpl]}},
      {kR, {f.area, w[kArea]}},
      {kV, {f.vlen, w[kVlen]}},
  }};
  Match m{.inside = true, .distance = 0.0};
  double sum = 0.0;
  for (const auto& [bit, values] : pairs) {
    if ((features & bit) != 0) {
      const int diff = std::abs(values.first - values.second);
      m.inside = m.inside && diff <= w[kTol];
      sum += static_cast<double>(diff) * diff;
    }
  }
  if ((features & kE) != 0) {
    // Teach rows keep the exposure in units of 10 microseconds.
    const int diff = std::abs(f.expt_us / 10 - int{w[kExpt]});
    m.inside = m.inside && diff <= w[kExptTol];
    sum += static_cast<double>(diff) * diff;
  }
  m.distance = std::sqrt(sum);
  return m;
}

std::int16_t ToDistance(double d) {
  // Rounds to the nearest whole number, 2.6 to 3. The cap comes first, so a huge distance gives
  // 32767 and does not overflow.
  return static_cast<std::int16_t>(std::min(d, 32767.0) + 0.5);
}

std::uint16_t Outputs(std::uint16_t dig_out_mode, std::uint16_t hit) {
  if (hit == 255) {
    return 0;
  }
  if (dig_out_mode == 2) {  // BINARY: the vector number on the outputs
    return static_cast<std::uint16_t>((hit + 1) & 3);
  }
  return hit < 2 ? static_cast<std::uint16_t>(1U << hit) : 0;  // DIRECT: one output per vector
}

}  // namespace

Verdict Evaluate(const Features& f, const ParamSet& set, const TeachTable& table) {
  const auto& w = set.words;
  // Modes above 13 count as 13, which keeps the index inside the table.
  const unsigned features = kCalcFeatures[std::min<std::size_t>(w[kCalcMode], 13)];
  // A count of 0 still compares one row, and a count above kMaxVect is cut to it.
  const std::size_t count = std::clamp<std::size_t>(w[kMaxVectorNo], 1, kMaxVect);
  const std::uint16_t eval_mode = w[kEvalMode] > 2 ? 1 : w[kEvalMode];

  Verdict v;
  // Infinity lets the first candidate win whatever its distance.
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t r = 0; r < count; ++r) {
    const Match m = Compare(f, table.rows[r], features);
    if (r < v.distances.size()) {
      v.distances[r] = ToDistance(m.distance);
    }
    const bool candidate = eval_mode == 2 || m.inside;  // MIN DIST takes the nearest in any case
    if (!candidate) {
      continue;
    }
    // The loop runs on after the first hit, so that the distances of the later rows are still
    // filled in.
    if (eval_mode == 0) {  // FIRST HIT
      if (v.hit == 255) {
        v.hit = static_cast<std::uint16_t>(r);
        best = m.distance;
      }
    } else if (m.distance < best) {
      // Only a smaller distance replaces the hit, so of two equal rows the lower one stays.
      v.hit = static_cast<std::uint16_t>(r);
      best = m.distance;
    }
  }
  if (v.hit != 255) {
    v.distance = ToDistance(best);
    v.outputs = Outputs(w[kDigOutMode], v.hit);
    v.group = w[kStructureGroup] == 1 ? table.rows[v.hit].words[kGroup] : 0;
  }
  return v;
}

EvaluationRecord MakeEvaluationRecord(std::uint16_t counter, const Features& f, const Verdict& v) {
  EvaluationRecord rec;
  rec.frame_counter = counter;
  rec.hit = v.hit;
  rec.freq = f.freq;
  rec.ampl = f.ampl;
  rec.area = f.area;
  rec.vlen = f.vlen;
  rec.group = v.group;
  rec.distance = v.distance;
  rec.outputs = v.outputs;
  rec.power = f.power;
  rec.expt_us = f.expt_us;
  rec.distances = v.distances;
  rec.positions = f.positions;
  return rec;
}

TeachRow TeachRowFrom(const Features& f, const TeachRow& old) {
  // Starts from the old row so that the words not set below, such as tolerances and group, survive
  // the teach.
  TeachRow row = old;
  row.words[kFreq] = f.freq;
  row.words[kAmpl] = f.ampl;
  row.words[kArea] = f.area;
  row.words[kVlen] = f.vlen;
  row.words[kExpt] = static_cast<std::uint16_t>(f.expt_us / 10);
  return row;
}

}  // namespace sim
