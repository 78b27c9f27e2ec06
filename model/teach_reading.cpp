/*
 * Decides which teach row a set of measured values matches. ReadingOf draws the compared features,
 * the evaluation mode and the row count from a parameter set, holding each to a usable range.
 * TeachShapes then copies just the centres and tolerances that reading needs, and Match walks them
 * row by row. InsideRow and SquaredDistance apply the same measures to a single row.
 */
#include "model/teach_reading.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr FeatureSet F = Bit(Feature::Freq);
constexpr FeatureSet A = Bit(Feature::Ampl);
constexpr FeatureSet R = Bit(Feature::Area);
constexpr FeatureSet V = Bit(Feature::Vlen);
constexpr FeatureSet E = Bit(Feature::Expt);

// Index: Calc-Mode, as the captions name them (model/captions.h).
constexpr std::array<FeatureSet, 14> kCalcModeFeatures = {
    F,         A,         R,         V,         F | A | E, F | R | E, F | V | E,
    V | A | E, V | R | E, F | R | A, F | V | A, V | A | E, V | R | E, V | R | A,
};
// Last index of the table above; the two must change together, since the clamping to this value is
// what keeps the lookup in bounds.
constexpr std::uint16_t LAST_CALC_MODE = 13;

constexpr std::array<const char*, FEATURE_COUNT> kFeatureNames = {"FREQ", "AMPL", "AREA", "VLEN",
                                                                  "EXPT"};

// Indexed by the feature's number, as kFeatureNames is, so both lists need the same order.
constexpr std::array<TeachWord, FEATURE_COUNT> kFeatureWords = {FREQ, AMPL, AREA, VLEN, EXPT};

}  // namespace

FeatureSet CalcModeFeatures(std::uint16_t calcMode) {
  return kCalcModeFeatures[std::min(calcMode, LAST_CALC_MODE)];
}

const char* FeatureName(Feature f) {
  return kFeatureNames[static_cast<std::size_t>(f)];
}

std::string FeatureNames(FeatureSet set) {
  std::string names;
  for (const Feature f : kAllFeatures) {
    if (!Has(set, f)) continue;
    if (!names.empty()) names += '/';
    names += FeatureName(f);
  }
  return names;
}

std::uint16_t RowValue(const TeachRow& row, Feature f) {
  return row[ValueWord(f)];
}

TeachWord ValueWord(Feature f) {
  return kFeatureWords[static_cast<std::size_t>(f)];
}

std::uint16_t RowTolerance(const TeachRow& row, Feature f) {
  return row[ToleranceWord(f)];
}

TeachWord ToleranceWord(Feature f) {
  // EXPT has a tolerance column of its own; the other features share the row's single TOL.
  return f == Feature::Expt ? EXPT_TOL : TOL;
}

TeachReading ReadingOf(const ParameterSet& set) {
  TeachReading reading;
  reading.calcMode = std::min(set.Calc_Mode, LAST_CALC_MODE);
  reading.features = CalcModeFeatures(set.Calc_Mode);
  // An evaluation mode above 2 is read as 1, and below a vector count of 0 is read as one row.
  reading.evalMode = set.Eval_Mode > 2 ? std::uint16_t{1} : set.Eval_Mode;
  reading.rows = std::clamp<std::size_t>(set.Max_Vector_No, 1, TTABLE_USED_ROWS);
  return reading;
}

bool InsideRow(const FeatureValues& values, const TeachRow& row, FeatureSet features) {
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    // Widening to int lets the difference go negative before abs. The limit itself counts as
    // inside: 110 against a centre of 100 with tolerance 10 passes.
    const int diff = std::abs(int{values[static_cast<std::size_t>(f)]} - int{RowValue(row, f)});
    if (diff > int{RowTolerance(row, f)}) return false;
  }
  return true;
}

std::uint64_t SquaredDistance(const FeatureValues& values, const TeachRow& row,
                              FeatureSet features) {
  // One squared difference can reach 65535 × 65535 = 4294836225, nearly the whole 32-bit range, so
  // a sum of several needs 64 bits.
  std::uint64_t sum = 0;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    const auto diff = static_cast<std::uint64_t>(
        std::abs(int{values[static_cast<std::size_t>(f)]} - int{RowValue(row, f)}));
    sum += diff * diff;
  }
  return sum;
}

std::uint16_t MatchedRow(const FeatureValues& values, const TeachTable& table,
                         const TeachReading& reading) {
  // Copies the table's shapes on each call; for many readings against one table, keep a
  // TeachShapes and call Match.
  return TeachShapes(table, reading).Match(values);
}

TeachShapes::TeachShapes(const TeachTable& table, const TeachReading& reading)
    : rows_(std::clamp<std::size_t>(reading.rows, 1, TTABLE_USED_ROWS)),
      evalMode_(reading.evalMode > 2 ? std::uint16_t{1} : reading.evalMode) {
  for (const Feature f : kAllFeatures) {
    // Packs the compared features to the front: for FREQ, AREA and EXPT just three slots are
    // filled, and Match loops over those alone.
    if (Has(reading.features, f)) feature_[compared_++] = static_cast<std::uint8_t>(f);
  }
  for (std::size_t r = 0; r < rows_; ++r) {
    for (std::size_t k = 0; k < compared_; ++k) {
      const auto f = static_cast<Feature>(feature_[k]);
      centre_[r][k] = RowValue(table[r], f);
      tolerance_[r][k] = RowTolerance(table[r], f);
    }
  }
}

std::uint16_t TeachShapes::Match(const FeatureValues& values) const {
  std::array<std::int32_t, MAX_COMPARED> v{};
  for (std::size_t k = 0; k < compared_; ++k) v[k] = values[feature_[k]];

  std::uint16_t hit = NO_ROW_MATCHED;
  std::uint64_t best = 0;
  for (std::size_t r = 0; r < rows_; ++r) {
    bool inside = true;
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < compared_; ++k) {
      const std::int32_t diff = std::abs(v[k] - centre_[r][k]);
      inside = inside && diff <= tolerance_[r][k];
      // Both factors are widened before multiplying, because the square of a large difference
      // overflows 32-bit signed arithmetic.
      sum += static_cast<std::uint64_t>(diff) * static_cast<std::uint64_t>(diff);
    }
    if (evalMode_ == 0) {  // FIRST HIT: the first row inside
      if (inside) return static_cast<std::uint16_t>(r);
      continue;
    }
    // Mode 2 passes this test whatever the tolerances, so it gives the nearest row even when the
    // values lie inside none.
    if (evalMode_ == 1 && !inside) continue;  // BEST HIT: rows inside only
    // The strictly nearer row wins, so of rows equally near the earlier stays.
    if (hit == NO_ROW_MATCHED || sum < best) {
      // With squared distances 25, 9 and 9 for rows 0 to 2, row 1 replaces row 0 and row 2 does
      // not replace row 1.
      hit = static_cast<std::uint16_t>(r);
      best = sum;
    }
  }
  // Still NO_ROW_MATCHED if modes 0 or 1 found no row inside. A match is a 0-based row.
  return hit;
}
