#pragma once
// The program's own reading of the teach table: which features a calculation
// mode compares, when a set of features lies inside a row's tolerance shape,
// and which row an evaluation mode picks. The views draw these shapes; the
// teach assistant, the overlap check and the what-if check read them here.
//
// A row's shape is a box: in every feature the mode compares, the value lies
// within the row's word plus and minus its tolerance, both ends included --
// TOL for FREQ, AMPL, AREA and VLEN in their own units (FREQ in tenths of a
// spectrum line), EXPT-TOL for the exposure time in the row's unit of 10
// microseconds. Rows are read in table order, rows 1 .. "Max-Vector-No"
// (at least 1, at most 21): FIRST HIT takes the first row inside, BEST HIT the
// row inside nearest to the features, MIN DIST the nearest row, inside or not.
// Nearest is the smallest Euclidean distance over the compared features in the
// rows' own units; of rows equally near, the earlier one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/parameter_set.h"
#include "model/teach_table.h"

enum class Feature : std::uint8_t { Freq = 0, Ampl = 1, Area = 2, Vlen = 3, Expt = 4 };
inline constexpr std::size_t FEATURE_COUNT = 5;
inline constexpr std::array<Feature, FEATURE_COUNT> kAllFeatures = {
    Feature::Freq, Feature::Ampl, Feature::Area, Feature::Vlen, Feature::Expt};

// A set of features, one bit per Feature.
using FeatureSet = std::uint8_t;
constexpr FeatureSet Bit(Feature f) {
  return static_cast<FeatureSet>(1U << static_cast<unsigned>(f));
}
constexpr bool Has(FeatureSet set, Feature f) {
  return (set & Bit(f)) != 0;
}
inline constexpr FeatureSet ALL_FEATURES = 0x1F;

// The features of one record in the teach rows' units: FREQ in tenths of a
// spectrum line, AMPL, AREA, VLEN as the record has them, the exposure time
// in 10 microseconds (the record's microseconds / 10, truncated).
using FeatureValues = std::array<std::uint16_t, FEATURE_COUNT>;

// The features a calculation mode compares (a mode above 13 counts as 13).
FeatureSet CalcModeFeatures(std::uint16_t calcMode);
// "FREQ", "AMPL", "AREA", "VLEN", "EXPT"; a set as "FREQ/AMPL" in table order.
const char* FeatureName(Feature f);
std::string FeatureNames(FeatureSet set);

// A row's word for a feature and the tolerance that applies to it.
std::uint16_t RowValue(const TeachRow& row, Feature f);
std::uint16_t RowTolerance(const TeachRow& row, Feature f);
// The word of a row that holds a feature's tolerance (TOL or EXPT_TOL).
TeachWord ToleranceWord(Feature f);
// The word of a row that holds a feature's value (FREQ .. EXPT).
TeachWord ValueWord(Feature f);

// What of a parameter set the reading needs.
struct TeachReading {
  FeatureSet features = 0;     // the calculation mode's
  std::uint16_t calcMode = 0;  // as it counts: a mode above 13 is 13
  std::uint16_t evalMode = 1;  // 0 FIRST HIT, 1 BEST HIT, 2 MIN DIST (above 2 counts as 1)
  std::size_t rows = 1;        // rows in use, 1 .. 21
};
TeachReading ReadingOf(const ParameterSet& set);

// Whether the features lie inside the row's shape in every feature of `features`.
bool InsideRow(const FeatureValues& values, const TeachRow& row, FeatureSet features);
// The squared distance of the features to the row over `features`.
std::uint64_t SquaredDistance(const FeatureValues& values, const TeachRow& row,
                              FeatureSet features);
// The row (from 0) the evaluation mode picks, or NO_ROW_MATCHED.
inline constexpr std::uint16_t NO_ROW_MATCHED = 255;
std::uint16_t MatchedRow(const FeatureValues& values, const TeachTable& table,
                         const TeachReading& reading);

// The rows in use of one table read once, for evaluating many records against
// it: the compared words and tolerances in a fixed array, no allocation.
// Match() gives what MatchedRow gives.
class TeachShapes {
 public:
  TeachShapes(const TeachTable& table, const TeachReading& reading);
  [[nodiscard]] std::uint16_t Match(const FeatureValues& values) const;

 private:
  static constexpr std::size_t MAX_COMPARED = FEATURE_COUNT;
  std::array<std::uint8_t, MAX_COMPARED> feature_{};  // the compared features' indices
  std::size_t compared_ = 0;
  std::size_t rows_ = 1;
  std::uint16_t evalMode_ = 1;
  // Per row, per compared feature: the row's word and its tolerance.
  std::array<std::array<std::int32_t, MAX_COMPARED>, TTABLE_USED_ROWS> centre_{};
  std::array<std::array<std::int32_t, MAX_COMPARED>, TTABLE_USED_ROWS> tolerance_{};
};
