// The spread of a cloud: quantiles between neighbours, median, median
// absolute deviation and the outer quantiles per feature, and the share of
// records the sensor matched with each row.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "evidence/cloud_statistics.h"
#include "synthetic_cloud.h"

namespace {

TEST(CloudStatistics, QuantilesLieBetweenNeighbours) {
  struct Case {
    std::vector<double> values;
    double q;
    double expected;
  };
  const std::vector<Case> cases = {
      {{}, 0.5, 0.0},           {{7}, 0.9985, 7},     {{3, 1, 2}, 0.5, 2},
      {{4, 1, 3, 2}, 0.5, 2.5}, {{0, 10}, 0.25, 2.5}, {{0, 10}, 0.0, 0},
      {{0, 10}, 1.0, 10},       {{0, 10}, 1.5, 10},  // beyond the ends: the ends
      {{0, 10}, -1, 0},
  };
  for (Case c : cases) {
    EXPECT_DOUBLE_EQ(Quantile(c.values, c.q), c.expected) << c.q;
  }
}

TEST(CloudStatistics, SpreadPerComparedFeatureAndShareOfEachRow) {
  // FREQ 1..9 (median 5, deviations 0,1,1,2,2,3,3,4,4: MAD 2), AMPL all 50.
  std::vector<EvidenceRecord> records(9);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].features = {static_cast<std::uint16_t>(i + 1), 50, 0, 0, 0};
    records[i].sensorRow = i < 6 ? 0 : i < 8 ? 20 : NO_ROW_MATCHED;
  }
  const CloudStatistics s = StatisticsOf(records, CalcModeFeatures(4));  // FREQ/AMPL/EXPT
  EXPECT_EQ(s.records, 9U);
  ASSERT_EQ(s.spreadCount, 3U);
  const FeatureSpread* freq = s.SpreadOf(Feature::Freq);
  ASSERT_NE(freq, nullptr);
  EXPECT_DOUBLE_EQ(freq->median, 5);
  EXPECT_DOUBLE_EQ(freq->mad, 2);
  EXPECT_DOUBLE_EQ(freq->low, 1 + 0.0015 * 8);
  EXPECT_DOUBLE_EQ(freq->high, 1 + 0.9985 * 8);
  EXPECT_DOUBLE_EQ(s.SpreadOf(Feature::Ampl)->mad, 0);
  EXPECT_EQ(s.SpreadOf(Feature::Area), nullptr);
  ASSERT_TRUE(s.sensorRowKnown);
  EXPECT_DOUBLE_EQ(s.Share(0), 6.0 / 9);
  EXPECT_DOUBLE_EQ(s.Share(20), 2.0 / 9);
  EXPECT_DOUBLE_EQ(s.ShareNone(), 1.0 / 9);
  EXPECT_DOUBLE_EQ(s.Share(21), 0.0);

  // A recorder file: no VLEN, no sensor's row.
  const CloudStatistics r =
      StatisticsOf(records, CalcModeFeatures(6),
                   {.features = ALL_FEATURES & ~Bit(Feature::Vlen), .sensorRow = false});
  EXPECT_EQ(r.features, Bit(Feature::Freq) | Bit(Feature::Expt));
  EXPECT_EQ(r.spreadCount, 2U);
  EXPECT_FALSE(r.sensorRowKnown);
  EXPECT_DOUBLE_EQ(r.Share(0), 0.0);

  const CloudStatistics none = StatisticsOf({}, CalcModeFeatures(0));
  EXPECT_EQ(none.records, 0U);
  EXPECT_DOUBLE_EQ(none.Share(0), 0.0);
}

// A normal cloud puts the outer quantiles three standard deviations either
// side and the median absolute deviation at 0.6745 of one. For n = 20,000 the
// median's standard error is 1.25 sigma / sqrt(n) = 0.18 (sigma 20), the
// MAD's about 0.6 sigma / sqrt(n) = 0.09, an outer quantile's
// sqrt(q (1 - q) / n) / phi(2.97) sigma = 0.06 sigma = 1.1; the bounds are
// five of them, and half a unit for the whole words.
TEST(CloudStatistics, ANormalCloudHasItsAnalyticSpread) {
  NormalSpread spread;
  spread.mean = {3000, 2000, 500, 1500, 300};
  spread.sigma = {20, 20, 20, 20, 20};
  NormalSource source(8);
  const auto records = NormalCloud(20000, spread, source);
  const CloudStatistics s = StatisticsOf(records, CalcModeFeatures(0));
  const FeatureSpread* freq = s.SpreadOf(Feature::Freq);
  ASSERT_NE(freq, nullptr);
  EXPECT_NEAR(freq->median, 3000, 0.5 + 5 * 0.18);
  EXPECT_NEAR(freq->mad, 0.6745 * 20, 0.5 + 5 * 0.09);
  EXPECT_NEAR(freq->low, 3000 - 2.968 * 20, 0.5 + 5 * 1.1);
  EXPECT_NEAR(freq->high, 3000 + 2.968 * 20, 0.5 + 5 * 1.1);
}

}  // namespace
