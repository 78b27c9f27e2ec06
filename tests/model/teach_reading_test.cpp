// The program's reading of the teach table: which row a record matches, by
// hand cases of each evaluation mode, and against the simulated sensor's own
// evaluation for every calculation and evaluation mode.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parameter_set.h"
#include "model/teach_reading.h"
#include "model/teach_table.h"
#include "sim/evaluation.h"

namespace {

// Values of Eval_Mode. A result is the row's index from 0, so 0 means row 1 and NONE has to be
// told apart from it.
constexpr std::uint16_t FIRST_HIT = 0;
constexpr std::uint16_t BEST_HIT = 1;
constexpr std::uint16_t MIN_DIST = 2;
constexpr std::uint16_t NONE = NO_ROW_MATCHED;

// A row of calculation mode 4 (FREQ/AMPL + EXPT): FREQ, AMPL, EXPT, TOL, EXPT-TOL.
TeachRow Row(std::uint16_t freq, std::uint16_t ampl, std::uint16_t expt, std::uint16_t tol,
             std::uint16_t exptTol) {
  // The two 500s fill the feature columns mode 4 does not use. Values() holds 0 there, 500 away
  // and beyond each tolerance in the cases, so a reading that looked at these columns would lose
  // its matches.
  return {freq, ampl, 500, 500, expt, tol, exptTol, 0};
}

FeatureValues Values(std::uint16_t freq, std::uint16_t ampl, std::uint16_t expt) {
  return {freq, ampl, 0, 0, expt};
}

// The rows fill the table from its start, and expected is an index into them or NONE.
struct HandCase {
  const char* what;
  std::uint16_t evalMode;
  std::uint16_t maxVectorNo;
  std::vector<TeachRow> rows;
  FeatureValues values;
  std::uint16_t expected;
};

TEST(TeachReading, EachEvaluationModePicksItsRow) {
  // Lies about 900 or more from the cases' values in each feature used, with tolerances of 1:
  // never inside, and never the nearest while another row is read.
  const TeachRow far = Row(1000, 1000, 1000, 1, 1);
  // Some of the numbers worked through. A nearer row outside: FREQ 101 is 1 away but has TOL 0, so
  // the row 8 away with TOL 10 wins. Two features: offsets of 3 and 4 against 4 and 3 give 9 + 16
  // = 25 both times, and the earlier row stays. Exposure in the distance: 30 away in EXPT loses to
  // 10 away in FREQ. Max-Vector-No 0: only the far row is read, so the fitting second row is not
  // found.
  const std::vector<HandCase> cases = {
      {"first hit: the first row inside, not the nearest",
       FIRST_HIT,
       3,
       {Row(100, 100, 50, 10, 5), Row(104, 100, 50, 10, 5), far},
       Values(104, 100, 50),
       0},
      {"first hit: a row outside is passed over",
       FIRST_HIT,
       3,
       {Row(90, 100, 50, 5, 5), Row(104, 100, 50, 10, 5), far},
       Values(100, 100, 50),
       1},
      {"first hit: none inside", FIRST_HIT, 3, {far, far, far}, Values(100, 100, 50), NONE},
      {"best hit: the nearest row inside",
       BEST_HIT,
       3,
       {Row(100, 100, 50, 10, 5), Row(104, 100, 50, 10, 5), far},
       Values(104, 100, 50),
       1},
      {"best hit: a nearer row outside does not count",
       BEST_HIT,
       3,
       {Row(101, 100, 50, 0, 5), Row(108, 100, 50, 10, 5), far},
       Values(100, 100, 50),
       1},
      {"best hit: of rows equally near, the earlier",
       BEST_HIT,
       3,
       {far, Row(96, 100, 50, 10, 5), Row(104, 100, 50, 10, 5)},
       Values(100, 100, 50),
       1},
      {"best hit: equally near over two features",
       BEST_HIT,
       2,
       {Row(103, 104, 50, 10, 5), Row(104, 103, 50, 10, 5)},
       Values(100, 100, 50),
       0},
      {"best hit: none inside", BEST_HIT, 3, {far, far, far}, Values(100, 100, 50), NONE},
      {"min dist: the nearest row though none is inside",
       MIN_DIST,
       3,
       {far, Row(200, 200, 50, 1, 1), Row(300, 300, 50, 1, 1)},
       Values(100, 100, 50),
       1},
      {"min dist: of rows equally near, the earlier",
       MIN_DIST,
       3,
       {Row(50, 100, 50, 1, 1), Row(150, 100, 50, 1, 1), far},
       Values(100, 100, 50),
       0},
      {"min dist: the exposure counts in the distance",
       MIN_DIST,
       2,
       {Row(100, 100, 80, 1, 1), Row(110, 100, 50, 1, 1)},
       Values(100, 100, 50),
       1},
      {"bounds included: FREQ at +TOL",
       BEST_HIT,
       1,
       {Row(100, 100, 50, 7, 3)},
       Values(107, 100, 50),
       0},
      {"bounds included: AMPL at -TOL",
       BEST_HIT,
       1,
       {Row(100, 100, 50, 7, 3)},
       Values(100, 93, 50),
       0},
      {"one past TOL is outside",
       BEST_HIT,
       1,
       {Row(100, 100, 50, 7, 3)},
       Values(108, 100, 50),
       NONE},
      {"the exposure has EXPT-TOL, not TOL: at the bound",
       FIRST_HIT,
       1,
       {Row(100, 100, 50, 30, 3)},
       Values(100, 100, 53),
       0},
      {"the exposure has EXPT-TOL, not TOL: past it",
       FIRST_HIT,
       1,
       {Row(100, 100, 50, 30, 3)},
       Values(100, 100, 54),
       NONE},
      {"a zero tolerance takes the row's value alone",
       FIRST_HIT,
       1,
       {Row(100, 100, 50, 0, 0)},
       Values(100, 100, 50),
       0},
      {"Max-Vector-No 0 reads row 1",
       FIRST_HIT,
       0,
       {far, Row(100, 100, 50, 5, 5)},
       Values(100, 100, 50),
       NONE},
      {"rows past Max-Vector-No are not read",
       MIN_DIST,
       2,
       {far, far, Row(100, 100, 50, 5, 5)},
       Values(100, 100, 50),
       0},
      {"an eval mode above 2 is BEST HIT",
       7,
       2,
       {Row(100, 100, 50, 10, 5), Row(104, 100, 50, 10, 5)},
       Values(104, 100, 50),
       1},
  };
  for (const HandCase& c : cases) {
    // Rows not given stay zero. No case has a Max-Vector-No above its number of rows, which
    // matters for MIN DIST: a zero row would be nearer to the values than the far row.
    TeachTable table{};
    for (std::size_t r = 0; r < c.rows.size(); ++r) table[r] = c.rows[r];
    ParameterSet set = DefaultParameterSet();
    set.Calc_Mode = 4;
    set.Eval_Mode = c.evalMode;
    set.Max_Vector_No = c.maxVectorNo;
    const TeachReading reading = ReadingOf(set);
    // There are two ways to the answer, straight from the table and through shapes prepared from
    // it. Both have to give the same row, ties and bounds included.
    EXPECT_EQ(MatchedRow(c.values, table, reading), c.expected) << c.what;
    EXPECT_EQ(TeachShapes(table, reading).Match(c.values), c.expected) << c.what;
  }
}

TEST(TeachReading, MaxVectorNoAboveTheTableReadsTwentyOneRows) {
  TeachTable table{};
  // Only these two rows fit the values; the zero rows before them have zero tolerances and take
  // nothing but zeros.
  table[20] = Row(100, 100, 50, 5, 5);  // row 21
  table[21] = Row(100, 100, 50, 5, 5);  // beyond the rows in use
  ParameterSet set = DefaultParameterSet();
  set.Calc_Mode = 4;
  set.Eval_Mode = FIRST_HIT;
  set.Max_Vector_No = 40;
  // 40 is cut to the 21 rows in use, although the table itself has more.
  EXPECT_EQ(ReadingOf(set).rows, TTABLE_USED_ROWS);
  EXPECT_EQ(MatchedRow(Values(100, 100, 50), table, ReadingOf(set)), 20);
  // With row 21 moved away, row 22 is the only one left that fits. NONE shows that it is not read;
  // the check before could not, as the first hit had already ended the search.
  table[20] = Row(900, 900, 900, 0, 0);
  EXPECT_EQ(MatchedRow(Values(100, 100, 50), table, ReadingOf(set)), NONE);
}

TEST(TeachReading, ACalculationModeAbove13CountsAs13) {
  ParameterSet set = DefaultParameterSet();
  set.Calc_Mode = 200;
  // The limit is applied when the reading is made, so what uses the reading sees 13 and never the
  // raw 200.
  const TeachReading reading = ReadingOf(set);
  EXPECT_EQ(reading.calcMode, 13);
  EXPECT_EQ(FeatureNames(reading.features), "AMPL/AREA/VLEN");
  // CalcModeFeatures is also called without a reading and has to keep the same limit by itself.
  EXPECT_EQ(CalcModeFeatures(14), CalcModeFeatures(13));
}

// The simulated sensor evaluates with its own code; over random tables whose
// rows crowd together (so that rows overlap, distances tie and features sit
// on the bounds) and random Max-Vector-No, the reading must pick its row.
TEST(TeachReading, PicksTheRowTheSimulatedSensorPicksInEveryMode) {
  // A fixed seed, so that a failing trial comes again on the next run.
  std::mt19937 random(31);
  // Both ends are included: pick(0, 4) can give 4.
  auto pick = [&](int lo, int hi) {
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  // Both loops go one past the last mode of their own, 13 and 2, so the handling of modes too high
  // is compared with the simulator as well.
  for (std::uint16_t calcMode = 0; calcMode <= 14; ++calcMode) {
    for (std::uint16_t evalMode = 0; evalMode <= 3; ++evalMode) {
      int hits = 0;
      for (int trial = 0; trial < 40; ++trial) {
        TeachTable table{};
        sim::TeachTable simTable{};
        for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
          for (std::size_t w = 0; w < TROW_WORDS; ++w) {
            // Features within 10 to 20 and tolerances of up to 4 make the rows overlap often.
            table[r][w] = w == TOL || w == EXPT_TOL ? pick(0, 4) : pick(10, 20);
          }
          // Both tables hold the same words; a difference in the result can then come only from
          // the evaluation.
          simTable.rows[r].words = table[r];
        }
        ParameterSet set = DefaultParameterSet();
        set.Calc_Mode = calcMode;
        set.Eval_Mode = evalMode;
        // Reaches from 0, which still reads a row, to 24, past the 21 rows in use, so both limits
        // are met.
        set.Max_Vector_No = pick(0, 24);
        sim::ParamSet simSet{};
        simSet.words[sim::kCalcMode] = calcMode;
        simSet.words[sim::kEvalMode] = evalMode;
        simSet.words[sim::kMaxVectorNo] = set.Max_Vector_No;
        const TeachReading reading = ReadingOf(set);
        // Prepared once for a table and then asked for 50 records; Match has to give each answer
        // independently of the ones before.
        const TeachShapes shapes(table, reading);
        for (int n = 0; n < 50; ++n) {
          sim::Features f;
          // The range goes 5 beyond the rows' values on each side, more than the largest tolerance
          // of 4, so some records lie outside every row.
          f.freq = pick(5, 25);
          f.ampl = pick(5, 25);
          f.area = pick(5, 25);
          f.vlen = pick(5, 25);
          // The simulator takes the exposure in microseconds, the reading in steps of ten, cut and
          // not rounded: 259 becomes 25. Values that are not multiples of ten check that both
          // sides cut alike.
          f.expt_us = pick(50, 259);
          const FeatureValues values = {f.freq, f.ampl, f.area, f.vlen,
                                        static_cast<std::uint16_t>(f.expt_us / 10)};
          const std::uint16_t expected = sim::Evaluate(f, simSet, simTable).hit;
          // Ends the test at the first mismatch, which would otherwise repeat for many records of
          // the same table.
          ASSERT_EQ(shapes.Match(values), expected)
              << "calc mode " << calcMode << ", eval mode " << evalMode << ", trial " << trial;
          hits += expected != NONE ? 1 : 0;
        }
      }
      // The tables are crowded enough that rows are found, and loose enough
      // that records miss them too.
      EXPECT_GT(hits, 0) << calcMode << "/" << evalMode;
      // MIN DIST finds a row for a record outside all of them, so it may well reach the full 40 x
      // 50 = 2000. Mode 3 counts as BEST HIT and has to miss at times like the first two.
      if (evalMode != MIN_DIST) {
        EXPECT_LT(hits, 2000) << calcMode << "/" << evalMode;
      }
    }
  }
}

}  // namespace
