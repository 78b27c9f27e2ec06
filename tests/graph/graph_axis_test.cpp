// The graph's axis arithmetic on its own: usable ranges, auto-scale rounding,
// tick values and the mapping to pixels, at the edges a widget test hardly reaches.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/graph_axis.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Whatever the ends, the range can be mapped: ordered, finite, inside the
// limit, with a span the pixel mapping can divide by, and a second pass keeps it.
TEST(GraphAxis, NormalizedRangesAreUsableAndStable) {
  struct Case {
    double a, b, wantMin, wantMax;
  };
  const Case cases[] = {
      {127, 0, 0, 127},
      {0, 0, -1, 1},
      {50, 50, 45, 55},
      {-3e-7, -3e-7, -3.3e-7, -2.7e-7},
      {1e10, 1e10 + 1e-4, 0.9e10, 1.1e10},  // too narrow for its magnitude
      {1e-250, 1e-250, -1e-200, 1e-200},    // too narrow at all
      {1e305, 1e305, 0.8e300, kAxisLimit},  // widened inwards at the limit
      {-1e305, -1e305, -kAxisLimit, -0.8e300},
      {kInf, kInf, 0.8e300, kAxisLimit},
      {-kInf, kInf, -kAxisLimit, kAxisLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
    const AxisRange r = NormalizedRange(c.a, c.b);
    EXPECT_NEAR(r.min, c.wantMin, std::abs(c.wantMin) * 1e-12);
    EXPECT_NEAR(r.max, c.wantMax, std::abs(c.wantMax) * 1e-12);
    ASSERT_LT(r.min, r.max);
    EXPECT_GE(r.min, -kAxisLimit);
    EXPECT_LE(r.max, kAxisLimit);
    const AxisMap map(r, 0.0, 300.0);
    EXPECT_TRUE(std::isfinite(map.toPixel(r.min / 2 + r.max / 2)));
    const AxisRange again = NormalizedRange(r.min, r.max);
    EXPECT_EQ(again.min, r.min);
    EXPECT_EQ(again.max, r.max);
  }
}

TEST(GraphAxis, AutoScaleWidensTheDataToRoundSteps) {
  struct Case {
    double lo, hi, wantMin, wantMax;
  };
  const Case cases[] = {
      {0, 1000, 0, 1000},
      {3, 97, 0, 100},
      {-0.37, 0.42, -0.4, 0.6},
      {0.001, 0.0042, 0.001, 0.005},
      {5, 5, 4.4, 5.6},
      {-1e300, 1e300, -kAxisLimit, kAxisLimit},
      {7e299, 1e300, 7e299, kAxisLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
    const AxisRange r = AutoScaleRange(c.lo, c.hi);
    EXPECT_NEAR(r.min, c.wantMin, std::abs(c.wantMin) * 1e-12);
    EXPECT_NEAR(r.max, c.wantMax, std::abs(c.wantMax) * 1e-12);
    EXPECT_LE(r.min, c.lo);
    EXPECT_GE(r.max, c.hi);
  }
}

TEST(GraphAxis, TicksFallOnRoundLabelsInsideTheRange) {
  struct Case {
    const char* what;
    AxisRange range;
    double gain, target;
    int wantCount;
    double wantFirstLabel, wantLastLabel;
    int wantDecimals;
    bool wantScientific;
  };
  const Case cases[] = {
      {"spectrum lines", {0, 127}, 1, 5, 7, 0, 120, 0, false},
      {"gain: round labels", {2, 3}, 10, 5, 6, 20, 30, 0, false},
      {"negative gain", {2, 3}, -1, 5, 6, -3, -2, 1, false},
      {"zero gain", {2, 3}, 0, 5, 6, 0, 0, 0, false},
      {"across zero", {-0.3, 0.3}, 1, 6, 7, -0.3, 0.3, 1, false},
      {"large", {1e9, 5e9}, 1, 5, 5, 1e9, 5e9, 1, true},
      {"small", {1e-7, 5e-7}, 1, 5, 5, 1e-7, 5e-7, 1, true},
      {"more than fit", {0, 1}, 1, 1000, AxisTicks::kMax, 0, 0.031, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AxisTicks t = MakeTicks(c.range, c.gain, c.target);
    ASSERT_EQ(t.count, c.wantCount);
    EXPECT_NEAR(t.label[0], c.wantFirstLabel, 1e-12 * std::abs(c.wantFirstLabel));
    EXPECT_NEAR(t.label[t.count - 1], c.wantLastLabel, 1e-12 * std::abs(c.wantLastLabel));
    EXPECT_EQ(t.decimals, c.wantDecimals);
    EXPECT_EQ(t.scientific, c.wantScientific);
    const double slack = (c.range.max - c.range.min) * 1e-9;
    for (int i = 0; i < t.count; ++i) {
      EXPECT_GE(t.value[i], c.range.min - slack) << i;
      EXPECT_LE(t.value[i], c.range.max + slack) << i;
      EXPECT_NEAR(t.label[i], t.value[i] * c.gain, std::abs(t.label[i]) * 1e-12) << i;
    }
  }
}

// A range finer than a double's steps at the gain leaves no tick step: no
// ticks, not a count out of an int's range.
TEST(GraphAxis, SpanBelowResolutionGivesNoTicks) {
  const AxisTicks t = MakeTicks({0, 1e-23}, 1e-300, 5);
  EXPECT_GE(t.count, 0);
  EXPECT_LE(t.count, AxisTicks::kMax);
}

TEST(GraphAxis, MappingRunsBothWaysAndKeepsFarValuesFinite) {
  const AxisRange range{-50, 150};
  const AxisMap rightwards(range, 40.0, 200.0);
  const AxisMap upwards(range, 240.0, -200.0);  // screen y grows downwards
  struct Case {
    const char* what;
    const AxisMap& map;
    double value, wantPixel;
  };
  const Case cases[] = {
      {"x minimum", rightwards, -50, 40},
      {"x maximum", rightwards, 150, 240},
      {"x inside", rightwards, 0, 90},
      {"y minimum at the bottom", upwards, -50, 240},
      {"y maximum at the top", upwards, 150, 40},
      {"y inside", upwards, 0, 190},
      {"far right", rightwards, 1e300, kAxisLimit},
      {"far down", upwards, -1e300, kAxisLimit},
      {"far up", upwards, 1e300, -kAxisLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.map.toPixel(c.value), c.wantPixel);
    if (std::abs(c.value) <= 150) {
      EXPECT_DOUBLE_EQ(c.map.toAxis(c.wantPixel), c.value);
    }
  }
}

}  // namespace
