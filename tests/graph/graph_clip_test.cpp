// The graph's clipping on its own: segments and polygons cut to a box, also
// from points as far out as the axis limit puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/graph_clip.h"

namespace {

// Width and height differ on purpose of the arithmetic: the whole box has an area of 100 * 50 =
// 5000, and swapping x with y changes the expected cuts.
constexpr PixelBox kBox{0, 0, 100, 50};

// Compares each coordinate on its own with an absolute tolerance, and prints both points on
// failure, which a plain bool would not do.
testing::AssertionResult Near(PixelPoint got, PixelPoint want) {
  if (std::abs(got.x - want.x) <= 1e-9 && std::abs(got.y - want.y) <= 1e-9) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "(" << got.x << ", " << got.y << ") instead of (" << want.x << ", " << want.y << ")";
}

TEST(GraphClip, SegmentsAreCutAtTheBoxEdge) {
  struct Case {
    const char* what;
    PixelPoint a, b;
    bool wantKept;
    PixelPoint wantA, wantB;
  };
  // The segment past a corner lies on x + y = -10, so its bounding rectangle overlaps the box
  // although no point of it is inside. The slanting one falls one pixel for each pixel to the
  // right, so from (20, 40) it meets y = 0 at x = 60.
  const Case cases[] = {
      {"inside", {10, 10}, {90, 40}, true, {10, 10}, {90, 40}},
      {"beside", {-10, 10}, {-5, 40}, false, {}, {}},
      {"past a corner", {-20, 10}, {10, -20}, false, {}, {}},
      {"into the left edge", {-50, 20}, {50, 20}, true, {0, 20}, {50, 20}},
      {"corner to corner", {-10, -5}, {110, 55}, true, {0, 0}, {100, 50}},
      {"straight down", {50, 25}, {50, 1e300}, true, {50, 25}, {50, 50}},
      {"across from afar", {-1e300, 20}, {1e300, 20}, true, {0, 20}, {100, 20}},
      // Worked out from the far end the cut would land anywhere on the top edge.
      {"slanting from afar", {20, 40}, {1e300, -1e300}, true, {20, 40}, {60, 0}},
      {"a point inside", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}},
      {"a point outside", {-5, 5}, {-5, 5}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // ClipSegment moves the end points it is given, so it works on copies. The expected points of
    // a dropped segment are placeholders and are not compared.
    PixelPoint a = c.a;
    PixelPoint b = c.b;
    ASSERT_EQ(ClipSegment(a, b, kBox), c.wantKept);
    if (c.wantKept) {
      EXPECT_TRUE(Near(a, c.wantA));
      EXPECT_TRUE(Near(b, c.wantB));
    }
  }
}

// Shoelace formula: the modulo joins the last point to the first, and the absolute value makes the
// winding direction irrelevant. An empty polygon skips the loop and has area 0.
double Area(const std::vector<PixelPoint>& polygon) {
  double twice = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const PixelPoint& p = polygon[i];
    const PixelPoint& q = polygon[(i + 1) % polygon.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::abs(twice) / 2;
}

TEST(GraphClip, PolygonsKeepThePartInsideTheBox) {
  struct Case {
    const char* what;
    std::vector<PixelPoint> polygon;
    double wantArea;
  };
  // For the right edge, the slanted side passes (100, 25), which leaves a trapezoid 20 wide with
  // sides of 30 and 15: 20 * 45 / 2 = 450.
  const Case cases[] = {
      {"inside", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 100},
      {"outside", {{110, 10}, {120, 10}, {120, 20}}, 0},
      {"across the right edge", {{80, 10}, {120, 10}, {80, 40}}, 450},
      {"around the box", {{-10, -10}, {110, -10}, {110, 60}, {-10, 60}}, 5000},
      {"around it from afar", {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}}, 5000},
      {"a corner of it", {{50, 25}, {1e9, 25}, {50, 1e9}}, 1250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelPoint> clipped = ClipPolygon(c.polygon, kBox);
    EXPECT_NEAR(Area(clipped), c.wantArea, 1e-6);
    // Checked without tolerance, so a cut point has to land exactly on the edge. The area alone
    // would miss a thin spike sticking out of the box.
    for (const PixelPoint& p : clipped) {
      EXPECT_TRUE(p.x >= kBox.left && p.x <= kBox.right && p.y >= kBox.top && p.y <= kBox.bottom)
          << p.x << ", " << p.y;
    }
  }
}

}  // namespace
