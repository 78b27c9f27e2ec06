// The synthetic surface: features agree with the spectrum they come from, and
// the evaluation finds the teach vector whose tolerance band holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sim/evaluation.h"
#include "sim/records.h"
#include "sim/surface.h"

namespace {

using sim::ParamSet;

// Checks two stages of the simulator: ScanSurface, which turns a time and a parameter set into a
// spectrum, video values and features, and Evaluate, which picks a teach row for given features.
// Two of the scan tests recompute features from the returned spectrum, so they hold whatever curve
// the surface draws; the evaluation tests feed hand-made features and rows. The last test chains
// both stages over a long run of time. Set starts from the default parameters and overrides just
// the words listed, so the rest of a test's setup depends on those defaults.
ParamSet Set(std::initializer_list<std::pair<sim::ParamWord, std::uint16_t>> words) {
  ParamSet s = sim::DefaultParamSet();
  for (const auto& [w, v] : words) {
    s.words[w] = v;
  }
  return s;
}

TEST(SimSurface, FeaturesAgreeWithTheSpectrum) {
  for (double t : {0.0, 7.5, 33.0, 120.25}) {
    const ParamSet set = Set({{sim::kAreaSplit, 400}});
    const sim::SurfaceScan scan = sim::ScanSurface(t, set, 4095);
    const auto& s = scan.spectrum;
    // The search covers bins 1 to 127: bin 0 is left out, and the upper half has to be zero, as
    // checked below.
    const auto peak = std::max_element(s.begin() + 1, s.begin() + 128) - s.begin();
    EXPECT_EQ(scan.features.ampl, s[peak]) << t;
    // FREQ counts tenths of a bin, so it may sit between bins but must round to the peak: for a
    // peak at bin 30, 295 to 305 passes.
    EXPECT_LE(std::abs(scan.features.freq - 10 * peak), 5) << t;
    double a = 0;
    double b = 0;
    // The split of 400 is in FREQ units, hence bin 40, which itself belongs to the upper part.
    // AREA is the lower part's share scaled to 1023: equal sums give 511.5, and the tolerance of 1
    // leaves room for rounding.
    for (int k = 1; k < 128; ++k) {
      (k < 40 ? a : b) += s[k];
    }
    EXPECT_NEAR(scan.features.area, 1023.0 * a / (a + b), 1.0) << t;
    EXPECT_EQ(scan.features.positions[0], peak) << t;
    EXPECT_TRUE(std::all_of(s.begin() + 128, s.end(), [](auto v) { return v == 0; }));
    EXPECT_TRUE(
        std::all_of(scan.video.begin(), scan.video.end(), [](auto v) { return v <= 4095; }));
  }
}

TEST(SimSurface, WindowLimitsTheSearchForTheMaximum) {
  const ParamSet set = Set({{sim::kEvalBeg, 500}, {sim::kEvalEnd, 1000}});
  const sim::SurfaceScan scan = sim::ScanSurface(10.0, set, 4095);
  EXPECT_GE(scan.features.freq, 500);
  EXPECT_LE(scan.features.freq, 1000);
  const auto& s = scan.spectrum;
  // The limits 500 and 1000 are bins 50 and 100, both inside the window; the end iterator is 101
  // because it is exclusive.
  EXPECT_EQ(scan.features.ampl, *std::max_element(s.begin() + 50, s.begin() + 101));
}

TEST(SimSurface, ChangesSlowlyOverTime) {
  const ParamSet set = sim::DefaultParamSet();
  const auto at = [&](double t) { return sim::ScanSurface(t, set, 4095).features; };
  // A step of 0.05 may move the peak by at most 0.3 bin, while 15 must move it by more than 3
  // bins, so a surface that stands still fails too.
  EXPECT_LE(std::abs(at(20.0).freq - at(20.05).freq), 3);
  EXPECT_GT(std::abs(at(0.0).freq - at(15.0).freq), 30);
}

TEST(SimSurface, DynamicModesRegulateExposureOrPower) {
  const auto f = [](std::uint16_t mode) {
    return sim::ScanSurface(
               3.0,
               Set({{sim::kExposureMode, mode}, {sim::kExposureTime, 777}, {sim::kPower, 333}}),
               4095)
        .features;
  };
  // Mode 0 passes both settings through unchanged. Mode 1 must move the power away from 333 and
  // mode 2 the exposure away from 777; the regulated values themselves are left open.
  EXPECT_EQ(f(0).expt_us, 777);
  EXPECT_EQ(f(0).power, 333);
  EXPECT_NE(f(1).power, 333);
  EXPECT_NE(f(2).expt_us, 777);
}

// Fills the table from row 0 in list order, so a row's place in the list is the hit number a case
// expects. Later rows stay as a default TeachTable has them.
sim::TeachTable TableWith(std::initializer_list<sim::TeachRow> rows) {
  sim::TeachTable table;
  std::size_t i = 0;
  for (const auto& r : rows) {
    table.rows[i++] = r;
  }
  return table;
}

// A hit of 255 means no row matched. With FREQ alone, far is off by 50 and fails the tolerance of
// 4, near is off by 2 and is the first hit, and exact is off by 0 and is the best. In output mode
// 1, hits 0 and 1 give 1 and 2, and hit 2 gives 0.
TEST(SimEvaluation, HitsFollowModesAndTolerances) {
  sim::Features f;
  f.freq = 300;
  f.ampl = 500;
  f.area = 200;
  f.vlen = 600;
  f.expt_us = 1000;  // 100 in teach units
  // FREQ AMPL AREA VLEN EXPT TOL EXPT-TOL GROUP
  const sim::TeachRow near{{302, 900, 900, 900, 100, 4, 2, 6}};  // FREQ within 4
  const sim::TeachRow exact{{300, 500, 200, 600, 100, 4, 2, 7}};
  const sim::TeachRow far{{350, 500, 200, 600, 100, 4, 2, 8}};
  struct Case {
    const char* name;
    std::uint16_t calc, eval, count, dig_out, group_on;
    sim::TeachTable table;
    std::uint16_t hit, outputs, group;
  };
  // In the nearest-row case, near misses by hundreds in its other features, so far wins with its
  // 50 in FREQ. In the binary case, row 0 is expected although exact matches every feature: on a
  // tie the earlier row stays. The exposure case compares 100 with a taught 110, beyond its
  // tolerance of 2.
  const Case cases[] = {
      {"FREQ only, first hit", 0, 0, 3, 1, 0, TableWith({far, near, exact}), 1, 2, 0},
      {"FREQ only, best hit", 0, 1, 3, 1, 0, TableWith({far, near, exact}), 2, 0, 0},
      {"vectors beyond Max-Vector-No are not compared", 0, 1, 2, 1, 0,
       TableWith({far, near, exact}), 1, 2, 0},
      {"AMPL matches the row whose FREQ is off", 1, 1, 2, 1, 0, TableWith({far, near}), 0, 1, 0},
      {"AMPL of row 0 only", 1, 1, 1, 1, 0, TableWith({near, far}), 255, 0, 0},
      {"three features, none inside", 9, 1, 2, 1, 0, TableWith({near, far}), 255, 0, 0},
      {"min dist always hits the nearest", 9, 2, 2, 1, 0, TableWith({near, far}), 1, 2, 0},
      {"binary outputs carry the vector number", 3, 1, 3, 2, 0, TableWith({far, near, exact}), 0, 1,
       0},
      {"structure group reports the row's group", 0, 1, 3, 1, 1, TableWith({far, far, exact}), 2, 0,
       7},
      {"exposure outside its tolerance", 4, 1, 1, 1, 0,
       TableWith({sim::TeachRow{{300, 500, 200, 600, 110, 4, 2, 0}}}), 255, 0, 0},
      {"Max-Vector-No 0 still compares row 0", 0, 1, 0, 1, 0, TableWith({exact}), 0, 1, 0},
  };
  for (const Case& c : cases) {
    const ParamSet set = Set({{sim::kCalcMode, c.calc},
                              {sim::kEvalMode, c.eval},
                              {sim::kMaxVectorNo, c.count},
                              {sim::kDigOutMode, c.dig_out},
                              {sim::kStructureGroup, c.group_on}});
    const sim::Verdict v = sim::Evaluate(f, set, c.table);
    EXPECT_EQ(v.hit, c.hit) << c.name;
    EXPECT_EQ(v.outputs, c.outputs) << c.name;
    EXPECT_EQ(v.group, c.group) << c.name;
  }
}

TEST(SimEvaluation, TeachRowTakesFeaturesAndKeepsTolerances) {
  sim::Features f;
  f.freq = 311;
  f.ampl = 512;
  f.area = 77;
  f.vlen = 640;
  f.expt_us = 1234;
  const sim::TeachRow row = sim::TeachRowFrom(f, sim::TeachRow{{1, 2, 3, 4, 5, 9, 8, 3}});
  // The exposure of 1234 us is stored as 123 in units of 10 us; the last three words come from the
  // old row.
  EXPECT_EQ(row.words, (std::array<std::uint16_t, 8>{311, 512, 77, 640, 123, 9, 8, 3}));
}

// The taught start: wherever the stripes have drifted, the scan lies in the
// box of a vector, for the ADC ranges the sensors come with.
TEST(SimSurface, TaughtSensorHitsOnEveryScan) {
  const ParamSet set = sim::TaughtParamSet();
  for (const int adc_max : {1023, 4095}) {
    const sim::TeachTable table = sim::TaughtTeachTable(adc_max);
    int misses = 0;
    // Steps of 0.25 are exact in binary, so the time does not drift over the 9028 scans. Misses
    // are counted, giving one figure per ADC range instead of a failure per scan.
    for (double t = 0.0; t < 61.0 * 37.0; t += 0.25) {
      const sim::Features f = sim::ScanSurface(t, set, adc_max).features;
      if (sim::Evaluate(f, set, table).hit == 255) ++misses;
    }
    EXPECT_EQ(misses, 0) << adc_max;
  }
}

}  // namespace
