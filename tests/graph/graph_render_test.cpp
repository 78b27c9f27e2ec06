// What the graph draws: plots where the axes put them, inside the plot area.

#include <QImage>
#include <cmath>
#include <limits>

#include "graph_fixture.h"

namespace {

TEST_F(GraphTest, SpectrumLooksLikeAnInstrumentPlot) {
  // The spectrum page: green bars with a blue line, cursors and a caption on each axis.
  ASSERT_EQ(g().setAttribute(Attr::XName, std::string("spectrum line")), UIE_NO_ERROR);
  ASSERT_EQ(g().setAttribute(Attr::YName, std::string("amplitude")), UIE_NO_ERROR);
  ASSERT_EQ(g().setAttribute(Attr::NumCursors, 11), UIE_NO_ERROR);
  std::vector<double> spectrum(128);
  for (int i = 0; i < 128; ++i) {
    spectrum[i] = 900.0 * std::exp(-std::pow((i - 32) / 6.0, 2)) + 120.0 * std::exp(-i / 40.0) +
                  25.0 * (1 + std::sin(i * 0.7));
  }
  spectrum[0] = 0;
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 0.0, 127.0), UIE_NO_ERROR);
  ASSERT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0), UIE_NO_ERROR);
  ASSERT_GT(g().plotXY({}, spectrum, VAL_GREEN, PlotStyle::VerticalBar, 1), 0);
  ASSERT_GT(g().plotXY({}, spectrum, VAL_BLUE, PlotStyle::Line, 2), 0);
  g().setCursor(1, 32, 2.0);
  g().setCursor(2, 32, 900);
  g().setCursor(11, 70, 1.0);
  const QImage image = render();

  const QRectF area = g().plotArea();
  EXPECT_GT(area.width(), 250);
  EXPECT_GT(area.height(), 120);
  // The bar at line 32 is green between the baseline and its top.
  EXPECT_TRUE(drawnAt(image, 33, 300, VAL_GREEN)) << colorAt(image, 33, 300).name().toStdString();
  // The plot area keeps its black background away from plots and grid.
  EXPECT_TRUE(Near(colorAt(image, 101, 700), VAL_BLACK, 10));
}

}  // namespace

namespace {

class GraphRenderTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    g().setAxisScaling(Axis::X, AxisScaling::Manual, 0, 100);
    g().setAxisScaling(Axis::Y, AxisScaling::Manual, 0, 100);
    g().setAttribute(Attr::XGridVisible, 0);
    g().setAttribute(Attr::YGridVisible, 0);
  }
};

TEST_F(GraphRenderTest, ShapesAreDrawnWhereTheAxesPutThem) {
  g().plotRectangle(10, 10, 30, 40, VAL_WHITE, VAL_RED);          // filled
  g().plotRectangle(40, 10, 60, 40, VAL_GREEN, VAL_TRANSPARENT);  // frame only
  g().plotArc(70, 10, 90, 50, VAL_CYAN, VAL_BLUE);                // ellipse in its box
  g().plotPoint(50, 80, VAL_MAGENTA);
  const QImage image = render();
  EXPECT_TRUE(drawnAt(image, 20, 25, VAL_RED));
  EXPECT_TRUE(Near(colorAt(image, 50, 25), VAL_BLACK, 10));  // the inside stays clear
  EXPECT_TRUE(drawnAt(image, 50, 40, VAL_GREEN));            // top edge of the frame
  EXPECT_TRUE(drawnAt(image, 80, 30, VAL_BLUE));
  EXPECT_TRUE(Near(colorAt(image, 71, 11), VAL_BLACK, 10));  // box corner outside the ellipse
  EXPECT_TRUE(drawnAt(image, 50, 80, VAL_MAGENTA));
}

TEST_F(GraphRenderTest, LinesLeaveGapsAtMissingValuesAndStayInThePlotArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A flat line at 50 with a missing stretch, and one that leaves the y range.
  std::vector<double> flat(101, 50.0);
  for (int i = 40; i <= 60; ++i) flat[i] = nan;
  g().plotXY({}, flat, VAL_RED, PlotStyle::Line, 3);
  g().plotXY(std::vector<double>{0, 100}, std::vector<double>{90, 1e9}, VAL_YELLOW, PlotStyle::Line,
             1);
  g().plotXY(std::vector<double>{-1e300, 1e300}, std::vector<double>{20, 20}, VAL_CYAN,
             PlotStyle::Line, 3);
  const QImage image = render();
  EXPECT_TRUE(drawnAt(image, 20, 50, VAL_RED));
  EXPECT_TRUE(Near(colorAt(image, 50, 50), VAL_BLACK, 10));
  EXPECT_TRUE(drawnAt(image, 80, 50, VAL_RED));
  EXPECT_TRUE(drawnAt(image, 50, 20, VAL_CYAN));
  // The steep line is cut at the top of the plot area: nothing above it.
  const QRectF area = g().plotArea();
  for (int y = 0; y < static_cast<int>(area.top()) - 1; ++y) {
    for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x) {
      ASSERT_FALSE(Near(image.pixelColor(x, y), VAL_YELLOW, 40)) << x << "," << y;
    }
  }
}

TEST_F(GraphRenderTest, WithoutAutomaticRedrawPlotsShowOnlyAfterRefresh) {
  const std::vector<double> y(101, 50.0);
  g().plotXY({}, y, VAL_RED, PlotStyle::Line, 3);
  ASSERT_EQ(g().setAttribute(Attr::RefreshGraph, 0), UIE_NO_ERROR);
  const QImage before = render();
  ASSERT_TRUE(drawnAt(before, 30, 50, VAL_RED));

  // The program replots a frame: delete, plot anew; the old frame stays on screen.
  g().deletePlot(VAL_ALL_PLOTS, Redraw::Immediate);
  g().plotXY({}, std::vector<double>(101, 20.0), VAL_GREEN, PlotStyle::Line, 3);
  EXPECT_EQ(render(), before);
  EXPECT_EQ(g().plotCount(), 1);  // the records change at once

  // Cursors and axes are not held back: the live views move them without refreshing.
  g().setAttribute(Attr::NumCursors, 1);
  g().setCursor(1, 75, 75);
  const QImage withCursor = render();
  EXPECT_TRUE(drawnAt(withCursor, 75, 90, VAL_YELLOW));
  EXPECT_TRUE(drawnAt(withCursor, 30, 50, VAL_RED));

  g().refreshGraph();
  const QImage after = render();
  EXPECT_TRUE(drawnAt(after, 30, 20, VAL_GREEN));
  EXPECT_TRUE(Near(colorAt(after, 30, 50), VAL_BLACK, 10));

  // Switched back on, every change shows at once.
  ASSERT_EQ(g().setAttribute(Attr::RefreshGraph, 1), UIE_NO_ERROR);
  g().plotXY({}, std::vector<double>(101, 80.0), VAL_BLUE, PlotStyle::Line, 3);
  EXPECT_TRUE(drawnAt(render(), 30, 80, VAL_BLUE));
}

TEST_F(GraphRenderTest, AutoScaledAxisFollowsTheShownPlotsWhileRedrawIsOff) {
  g().setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0);
  g().setAttribute(Attr::RefreshGraph, 0);
  g().plotXY({}, Ramp(101, 0.0, 10.0), VAL_RED, PlotStyle::Line, 3);
  // The new range is there to read before the refresh (the spectrum plot places
  // its cursors by it), while the screen still shows the old one.
  AxisScaling mode{};
  double lo = 0, hi = 0;
  g().getAxisScaling(Axis::Y, mode, lo, hi);
  EXPECT_EQ(hi, 1000);
  EXPECT_EQ(g().tickLabels(Axis::Y).back(), "100");
  g().refreshGraph();
  EXPECT_EQ(g().tickLabels(Axis::Y).back(), "1000");
  EXPECT_TRUE(drawnAt(render(), 50, 500, VAL_RED));
}

TEST_F(GraphRenderTest, VideoSignalOfManyPointsAndBarsIsDrawn) {
  // More points than pixels: the line keeps its extremes.
  std::vector<double> many(20000, 10.0);
  many[12345] = 95.0;
  g().setAxisScaling(Axis::X, AxisScaling::Manual, 0, 19999);
  g().plotXY({}, many, VAL_RED, PlotStyle::Line, 1);
  QImage image = render();
  const QPointF spike = g().toPixel(12345, 90);
  bool found = false;
  for (int dx = -1; dx <= 1; ++dx) {
    found |= Near(image.pixelColor(static_cast<int>(spike.x()) + dx, static_cast<int>(spike.y())),
                  VAL_RED, 100);
  }
  EXPECT_TRUE(found);

  g().deletePlot(VAL_ALL_PLOTS, Redraw::Immediate);
  g().setAxisScaling(Axis::X, AxisScaling::Manual, 1, 256);
  std::vector<double> x(256), video(256);
  for (int i = 0; i < 256; ++i) x[i] = i + 1, video[i] = 60;
  g().plotXY(x, video, VAL_GREEN, PlotStyle::VerticalBar, 1);
  image = render();
  EXPECT_TRUE(drawnAt(image, 128, 30, VAL_GREEN));
  EXPECT_TRUE(Near(colorAt(image, 128.5, 70), VAL_BLACK, 10));
}

TEST_F(GraphRenderTest, ShapesFarLargerThanTheViewAreCutNotLost) {
  g().plotArc(-1e9, -1e9, 1e9, 1e9, VAL_WHITE, VAL_DK_BLUE);
  g().plotRectangle(-1e12, 45, 1e12, 55, VAL_WHITE, VAL_RED);
  const QImage image = render();
  EXPECT_TRUE(drawnAt(image, 20, 80, VAL_DK_BLUE));
  EXPECT_TRUE(drawnAt(image, 20, 50, VAL_RED));
  EXPECT_TRUE(drawnAt(image, 90, 50, VAL_RED));
}

TEST_F(GraphRenderTest, OddSizesAndDimmingStillDraw) {
  g().plotXY({}, std::vector<double>{1, 2, 3}, VAL_RED, PlotStyle::Scatter, 50);
  for (const QSize size : {QSize(40, 30), QSize(4000, 3000), QSize(120, 80)}) {
    g().resize(size);
    EXPECT_FALSE(render().isNull());
    EXPECT_GE(g().plotArea().width(), 1);
  }
  g().setEnabled(false);
  EXPECT_FALSE(render().isNull());
}

}  // namespace

namespace {

TEST_F(GraphRenderTest, APointSetDrawsEachMarkInItsColourAndOpacity) {
  // Solid red, half-opaque white, clear green, a point left out, one outside the axes.
  const std::vector<double> x{20, 50, 80, std::nan(""), 150};
  const std::vector<double> y{20, 50, 80, 30, 50};
  const std::vector<int> colors{VAL_RED, VAL_WHITE, VAL_GREEN, VAL_BLUE, VAL_BLUE};
  const std::vector<std::uint8_t> opacities{255, 128, 0, 255, 255};
  ASSERT_GT(g().plotPointSet(x, y, colors, opacities), 0);
  const QImage image = render();
  EXPECT_TRUE(Near(colorAt(image, 20, 20), VAL_RED, 10))
      << colorAt(image, 20, 20).name().toStdString();
  const QColor half = colorAt(image, 50, 50);
  EXPECT_NEAR(half.red(), 128, 12) << half.name().toStdString();
  EXPECT_TRUE(Near(colorAt(image, 80, 80), VAL_BLACK, 10));
  EXPECT_TRUE(Near(colorAt(image, 50, 30), VAL_BLACK, 10));

  // Its spans of one length, colours plain 0xRRGGBB.
  const std::vector<double> two{1, 2};
  const std::vector<int> twoColors{VAL_RED, VAL_RED};
  const std::vector<std::uint8_t> twoOpacities{255, 255};
  const std::vector<std::uint8_t> oneOpacity{255};
  const std::vector<int> clear{VAL_RED, VAL_TRANSPARENT};
  const int before = g().plotCount();
  EXPECT_EQ(g().plotPointSet(two, y, twoColors, twoOpacities), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotPointSet(two, two, twoColors, oneOpacity), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotPointSet(two, two, clear, twoOpacities), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotCount(), before);
}

}  // namespace
