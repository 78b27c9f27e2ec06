// Where rows collide: pairs of row shapes that touch, overlap in some
// features only, in all, or not at all, for a mode of two features and the
// exposure and a mode of three; and the records of a cloud inside both.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evidence/row_overlaps.h"

namespace {

// FREQ, AMPL, AREA, EXPT and their tolerances; VLEN and GROUP are not read here.
TeachRow Row(std::uint16_t freq, std::uint16_t ampl, std::uint16_t area, std::uint16_t expt,
             std::uint16_t tol, std::uint16_t exptTol) {
  return {freq, ampl, area, 999, expt, tol, exptTol, 0};
}

struct PairCase {
  const char* what;
  std::uint16_t calcMode;
  TeachRow a;
  TeachRow b;
  bool overlap;
};

TEST(RowOverlaps, PairsOfShapesInATwoAndAThreeFeatureMode) {
  const TeachRow base = Row(100, 100, 100, 50, 5, 2);
  const std::vector<PairCase> cases = {
      // Mode 4: FREQ/AMPL and the exposure with EXPT-TOL.
      {"the same row", 4, base, base, true},
      {"touching in FREQ", 4, base, Row(110, 100, 100, 50, 5, 2), true},
      {"one past touching in FREQ", 4, base, Row(111, 100, 100, 50, 5, 2), false},
      {"touching in AMPL with tolerances of their own", 4, base, Row(100, 94, 100, 50, 1, 2), true},
      {"one past that", 4, base, Row(100, 93, 100, 50, 1, 2), false},
      {"overlapping in FREQ only", 4, base, Row(103, 200, 100, 50, 5, 2), false},
      {"overlapping in FREQ/AMPL but not the exposure", 4, base, Row(103, 104, 100, 55, 5, 2),
       false},
      {"touching in the exposure", 4, base, Row(103, 104, 100, 54, 5, 2), true},
      {"a wide TOL does not widen the exposure", 4, base, Row(103, 104, 100, 55, 60, 2), false},
      {"overlapping in all", 4, base, Row(103, 104, 100, 51, 5, 2), true},
      {"disjoint", 4, base, Row(300, 300, 100, 90, 5, 2), false},
      {"AREA is not compared", 4, base, Row(103, 104, 900, 51, 5, 2), true},
      // Mode 9: FREQ/AREA/AMPL, no exposure.
      {"3D: overlapping in all", 9, base, Row(104, 96, 109, 50, 5, 2), true},
      {"3D: touching in AREA", 9, base, Row(100, 100, 110, 50, 5, 2), true},
      {"3D: one past touching in AREA", 9, base, Row(100, 100, 111, 50, 5, 2), false},
      {"3D: overlapping in FREQ/AMPL only", 9, base, Row(101, 101, 200, 50, 5, 2), false},
      {"3D: overlapping in AREA only", 9, base, Row(500, 500, 101, 50, 5, 2), false},
      {"3D: the exposure is not compared", 9, base, Row(101, 101, 101, 900, 5, 2), true},
      {"3D: disjoint", 9, base, Row(200, 200, 200, 50, 5, 2), false},
  };
  for (const PairCase& c : cases) {
    const FeatureSet features = CalcModeFeatures(c.calcMode);
    EXPECT_EQ(ShapesOverlap(c.a, c.b, features), c.overlap) << c.what;
    EXPECT_EQ(ShapesOverlap(c.b, c.a, features), c.overlap) << c.what << " (turned round)";
  }
}

TEST(RowOverlaps, ReportsThePairsOfTheRowsInUseAndTheRecordsInBoth) {
  TeachTable table{};
  table[0] = Row(100, 100, 100, 50, 5, 2);
  table[1] = Row(300, 300, 100, 50, 5, 2);
  table[2] = Row(108, 100, 100, 50, 5, 2);  // overlaps row 1 in FREQ 103..105
  table[3] = Row(100, 100, 100, 50, 5, 2);  // overlaps rows 1 and 3, but not in use
  const TeachReading reading{
      .features = CalcModeFeatures(4), .calcMode = 4, .evalMode = 1, .rows = 3};

  const OverlapReport plain = OverlapsOf(table, reading);
  ASSERT_EQ(plain.pairs.size(), 1U);
  EXPECT_EQ(plain.pairs[0].first, 0U);
  EXPECT_EQ(plain.pairs[0].second, 2U);
  EXPECT_EQ(OverlapText(plain.pairs[0], plain), "rows 1 and 3 overlap in FREQ/AMPL/EXPT");

  // 2,000 records: 240 inside both, 1,000 in row 1 alone, 760 in none.
  std::vector<EvidenceRecord> cloud;
  auto add = [&](std::size_t count, std::uint16_t freq) {
    for (std::size_t i = 0; i < count; ++i) {
      EvidenceRecord r;
      r.features = {freq, 100, 0, 0, 50};
      cloud.push_back(r);
    }
  };
  add(240, 104);
  add(1000, 98);
  add(760, 200);
  const OverlapReport report = OverlapsOf(table, reading, cloud);
  EXPECT_EQ(report.cloudRecords, 2000U);
  EXPECT_EQ(report.recordsInSeveral, 240U);
  ASSERT_EQ(report.pairs.size(), 1U);
  EXPECT_EQ(report.pairs[0].recordsInBoth, 240U);
  EXPECT_EQ(OverlapText(report.pairs[0], report),
            "rows 1 and 3 overlap in FREQ/AMPL/EXPT; 12 % of the last 2,000 records fall in both");

  // With all four rows, the records at FREQ 104 lie in three rows at once.
  const TeachReading four{.features = reading.features, .calcMode = 4, .evalMode = 1, .rows = 4};
  const OverlapReport more = OverlapsOf(table, four, cloud);
  EXPECT_EQ(more.pairs.size(), 3U);
  EXPECT_EQ(more.recordsInSeveral, 1240U);

  // A cloud without a compared feature is not counted.
  const OverlapReport lacking =
      OverlapsOf(table, reading, cloud, {.features = ALL_FEATURES & ~Bit(Feature::Expt)});
  EXPECT_EQ(lacking.cloudRecords, 0U);
  EXPECT_EQ(OverlapText(lacking.pairs[0], lacking), "rows 1 and 3 overlap in FREQ/AMPL/EXPT");
}

}  // namespace
