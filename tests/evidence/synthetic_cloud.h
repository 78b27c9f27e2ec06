#pragma once
// Synthetic clouds of records with known normal spreads, the same on every
// machine: the standard's Mersenne twister (whose sequence the standard fixes)
// through our own Box-Muller transform, not std::normal_distribution (whose
// values differ between standard libraries).

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "evidence/evidence_record.h"

struct NormalSpread {
  std::array<double, FEATURE_COUNT> mean{};
  std::array<double, FEATURE_COUNT> sigma{};
};

class NormalSource {
 public:
  explicit NormalSource(std::uint32_t seed) : random_(seed) {}
  double Next() {
    // Uniform in (0, 1), never 0, from one 32-bit draw.
    auto uniform = [this] { return (static_cast<double>(random_()) + 0.5) / 4294967296.0; };
    const double u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::mt19937 random_;
};

// n records of the spread, features rounded to whole words, 20 ms apart.
inline std::vector<EvidenceRecord> NormalCloud(std::size_t n, const NormalSpread& spread,
                                               NormalSource& source, std::uint16_t sensorRow = 0) {
  std::vector<EvidenceRecord> records(n);
  const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t f = 0; f < FEATURE_COUNT; ++f) {
      const double v = std::round(spread.mean[f] + spread.sigma[f] * source.Next());
      records[i].features[f] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0));
    }
    records[i].sensorRow = sensorRow;
    records[i].arrival = start + std::chrono::milliseconds(20 * i);
  }
  return records;
}
