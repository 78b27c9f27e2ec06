// The graph control's records: plot handles, cursors, axis scaling and tick labels.

#include <QVariant>
#include <cmath>
#include <limits>

#include "graph_fixture.h"

namespace {

// These stand for bad input. As a single coordinate or an axis end they are refused, but inside a
// data list they are accepted and skipped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(GraphTest, PlotHandlesRiseAndAreNeverReused) {
  const std::vector<double> y{1, 2, 3};
  const int a = g().plotXY({}, y, VAL_RED, PlotStyle::Line, 1);
  const int b = g().plotXY(y, y, VAL_RED, PlotStyle::Dots, 1);
  const int c = g().plotRectangle(0, 0, 1, 1, VAL_GREEN, VAL_TRANSPARENT);
  const int d = g().plotArc(0, 0, 1, 1, VAL_GREEN, 0x80FF80);
  const int e = g().plotPoint(1, 1, VAL_WHITE);
  EXPECT_GT(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
  EXPECT_LT(d, e);
  EXPECT_EQ(g().plotCount(), 5);

  // A plot from the middle goes first, so that handles are shown to be names and not positions: d
  // has to stay valid after c is gone.
  EXPECT_EQ(g().deletePlot(c, Redraw::Immediate), UIE_NO_ERROR);
  EXPECT_EQ(g().plotCount(), 4);
  EXPECT_FALSE(g().hasPlot(c));
  EXPECT_TRUE(g().hasPlot(d));
  // Deleting it again, or a handle never given, is an error and changes nothing.
  for (const int bad : {c, 0, -5, e + 1}) {
    EXPECT_EQ(g().deletePlot(bad, Redraw::Immediate), UIE_BAD_VALUE) << bad;
  }
  EXPECT_EQ(g().plotCount(), 4);

  EXPECT_EQ(g().deletePlot(VAL_ALL_PLOTS, Redraw::Delayed), UIE_NO_ERROR);
  EXPECT_EQ(g().plotCount(), 0);
  EXPECT_EQ(g().deletePlot(VAL_ALL_PLOTS, Redraw::Immediate), UIE_NO_ERROR);  // empty is fine
  // Even with no plots left the numbering goes on above e. If it restarted, a handle kept by a
  // caller could reach somebody else's plot.
  EXPECT_GT(g().plotPoint(0, 0, VAL_RED), e);
}

TEST_F(GraphTest, BadPlotArgumentsAreRefused) {
  const std::vector<double> three{1, 2, 3};
  const std::vector<double> two{1, 2};
  // Two x values for three y values is a mismatch, while an empty x list beside the same three is
  // accepted elsewhere in these tests. The length check has to tell "no x given" from "too few x".
  EXPECT_EQ(g().plotXY(two, three, VAL_RED, PlotStyle::Line, 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotXY({}, three, -1, PlotStyle::Line, 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotXY({}, three, 0x1000001, PlotStyle::Line, 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotXY({}, three, VAL_RED, static_cast<PlotStyle>(17), 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotRectangle(0, kNaN, 1, 1, VAL_RED, VAL_TRANSPARENT), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotArc(0, 0, kInf, 1, VAL_RED, VAL_TRANSPARENT), UIE_BAD_VALUE);
  // The fill colour is checked as well as the outline. VAL_TRANSPARENT is a valid fill, so the
  // check cannot simply refuse everything that is not a plain colour.
  EXPECT_EQ(g().plotRectangle(0, 0, 1, 1, VAL_RED, 0x2000000), UIE_BAD_VALUE);
  EXPECT_EQ(g().plotPoint(kNaN, 0, VAL_RED), UIE_BAD_VALUE);
  // A refused call must not leave a half-made record behind, so the count is still zero after all
  // of them.
  EXPECT_EQ(g().plotCount(), 0);
  // No data is no error: the plot exists and draws nothing.
  EXPECT_GT(g().plotXY({}, {}, VAL_RED, PlotStyle::Line, 1), 0);
  EXPECT_GT(g().plotXY({}, std::vector<double>{kNaN, kInf}, VAL_RED, PlotStyle::Line, 1), 0);
  EXPECT_EQ(g().plotCount(), 2);
}

TEST_F(GraphTest, CursorsAreNumberedFromOneUpToTheirCount) {
  double x = 0, y = 0;
  EXPECT_EQ(g().cursorCount(), 0);
  // With no cursors even number 1 is out of range, so NumCursors has to be set before any
  // position.
  EXPECT_EQ(g().setCursor(1, 1, 1), UIE_BAD_INDEX);

  ASSERT_EQ(g().setAttribute(Attr::NumCursors, 11), UIE_NO_ERROR);
  // Each cursor gets its own position, so one stored under a neighbour's number would show.
  // Multiples of 0.5 are exact in binary, which allows the plain comparison of 11 * 1.5 with 16.5.
  for (int c = 1; c <= 11; ++c) ASSERT_EQ(g().setCursor(c, c * 1.5, -c), UIE_NO_ERROR);
  ASSERT_EQ(g().getCursor(11, x, y), UIE_NO_ERROR);
  EXPECT_EQ(x, 16.5);
  EXPECT_EQ(y, -11);
  // Positions outside the axis range are kept as given.
  ASSERT_EQ(g().setCursor(3, 1e6, -1e6), UIE_NO_ERROR);
  ASSERT_EQ(g().getCursor(3, x, y), UIE_NO_ERROR);
  EXPECT_EQ(x, 1e6);
  EXPECT_EQ(y, -1e6);

  // The count is 11: 0 shows that numbering does not start at zero, and 12 is the first number
  // past the end.
  for (const int bad : {0, -1, 12}) {
    EXPECT_EQ(g().setCursor(bad, 1, 1), UIE_BAD_INDEX) << bad;
    EXPECT_EQ(g().getCursor(bad, x, y), UIE_BAD_INDEX) << bad;
  }
  // Cursor 2 exists, so the error here is about the value and not the index.
  EXPECT_EQ(g().setCursor(2, kNaN, 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().setAttribute(Attr::NumCursors, GraphControl::kMaxCursors + 1), UIE_BAD_VALUE);
  EXPECT_EQ(g().setAttribute(Attr::NumCursors, -1), UIE_BAD_VALUE);

  // Fewer cursors: the ones beyond the count are gone.
  ASSERT_EQ(g().setAttribute(Attr::NumCursors, 2), UIE_NO_ERROR);
  EXPECT_EQ(g().setCursor(3, 1, 1), UIE_BAD_INDEX);
}

// CursorColor and CursorEnabled have no cursor argument. They read and write whichever cursor
// ActiveCursor selects, so the selection has to come first and stays in force until it is changed.
TEST_F(GraphTest, ActiveCursorCarriesColourAndDragPermission) {
  AttrValue v;
  EXPECT_EQ(g().setAttribute(Attr::CursorColor, VAL_RED), UIE_BAD_VALUE);  // no cursor yet
  ASSERT_EQ(g().setAttribute(Attr::NumCursors, 3), UIE_NO_ERROR);
  EXPECT_EQ(g().setAttribute(Attr::ActiveCursor, 4), UIE_BAD_VALUE);
  EXPECT_EQ(g().setAttribute(Attr::ActiveCursor, 0), UIE_BAD_VALUE);
  ASSERT_EQ(g().setAttribute(Attr::ActiveCursor, 2), UIE_NO_ERROR);
  ASSERT_EQ(g().setAttribute(Attr::CursorColor, VAL_MAGENTA), UIE_NO_ERROR);
  ASSERT_EQ(g().setAttribute(Attr::CursorEnabled, 1), UIE_NO_ERROR);
  // Selecting another cursor must bring up that cursor's own settings: cursor 1 was never enabled
  // and reads 0, and going back to 2 finds magenta and 1 again.
  ASSERT_EQ(g().setAttribute(Attr::ActiveCursor, 1), UIE_NO_ERROR);
  ASSERT_EQ(g().getAttribute(Attr::CursorEnabled, v), UIE_NO_ERROR);
  EXPECT_EQ(std::get<int>(v), 0);
  ASSERT_EQ(g().setAttribute(Attr::ActiveCursor, 2), UIE_NO_ERROR);
  ASSERT_EQ(g().getAttribute(Attr::CursorColor, v), UIE_NO_ERROR);
  EXPECT_EQ(std::get<int>(v), VAL_MAGENTA);
  ASSERT_EQ(g().getAttribute(Attr::CursorEnabled, v), UIE_NO_ERROR);
  EXPECT_EQ(std::get<int>(v), 1);
}

TEST_F(GraphTest, AttributesRoundTripAndRefuseWrongValues) {
  struct Case {
    Attr attr;
    AttrValue good;
    AttrValue bad;
  };
  // The bad values are of the wrong type, such as a number for a name, or of the right type but
  // out of range, such as 99 cursors. 0.5 is a number, but not a whole one, so it cannot stand for
  // an integer.
  const Case cases[] = {
      {Attr::XName, std::string("spectrum line"), 3},
      {Attr::YName, std::string("amplitude"), 1.5},
      {Attr::XLabelGain, 10.0, kNaN},
      {Attr::PlotBgColor, VAL_WHITE, 0x1234567},
      {Attr::GridColor, VAL_LT_GRAY, -3},
      {Attr::XGridVisible, 0, std::string("no")},
      {Attr::YGridVisible, 0, 0.5},
      {Attr::RefreshGraph, 0, std::string("off")},
      {Attr::NumCursors, 11, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    ASSERT_EQ(g().setAttribute(c.attr, c.good), UIE_NO_ERROR);
    // The bad value is tried after the good one and the attribute is read back last, so a refusal
    // that had already overwritten the stored value would be caught.
    EXPECT_EQ(g().setAttribute(c.attr, c.bad), UIE_BAD_VALUE);
    AttrValue back;
    ASSERT_EQ(g().getAttribute(c.attr, back), UIE_NO_ERROR);
    EXPECT_EQ(back, c.good);
  }
  // Whole-number doubles pass for integers, as the platform's callers write them.
  EXPECT_EQ(g().setAttribute(Attr::PlotBgColor, 255.0), UIE_NO_ERROR);
  // The common attributes are the caller's business.
  AttrValue v;
  EXPECT_EQ(g().setAttribute(Attr::Visible, 0), UIE_BAD_ATTRIBUTE);
  EXPECT_EQ(g().getAttribute(Attr::Precision, v), UIE_BAD_ATTRIBUTE);
}

TEST_F(GraphTest, PropertiesOfTheUserInterfaceFileApplyInAnyOrder) {
  // The file may give xMax before xMin, and the drag list before the count.
  g().setProperty("draggableCursors", "11, 2");
  g().setProperty("xMax", 127.0);
  g().setProperty("xMin", 0.0);
  // Text is accepted as a number here. The ends also arrive reversed, 5 then 1, and are read back
  // in order as 1 .. 5.
  g().setProperty("yMin", QString("5"));
  g().setProperty("yMax", 1.0);
  g().setProperty("numCursors", 11);
  g().setProperty("xName", "spectrum line");
  AxisScaling mode{};
  double lo = 0, hi = 0;
  g().getAxisScaling(Axis::X, mode, lo, hi);
  EXPECT_EQ(mode, AxisScaling::Manual);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 127.0);
  g().getAxisScaling(Axis::Y, mode, lo, hi);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 5.0);
  EXPECT_EQ(g().cursorCount(), 11);
  AttrValue v;
  // Cursor 1 is not in the list "11, 2" although its digit is, so the entries have to be matched
  // as whole numbers and not as text.
  for (const auto& [cursor, draggable] : {std::pair{11, 1}, {2, 1}, {1, 0}}) {
    ASSERT_EQ(g().setAttribute(Attr::ActiveCursor, cursor), UIE_NO_ERROR);
    ASSERT_EQ(g().getAttribute(Attr::CursorEnabled, v), UIE_NO_ERROR);
    EXPECT_EQ(std::get<int>(v), draggable) << cursor;
  }
  ASSERT_EQ(g().getAttribute(Attr::XName, v), UIE_NO_ERROR);
  EXPECT_EQ(std::get<std::string>(v), "spectrum line");
}

TEST_F(GraphTest, ManualRangesAreOrderedAndNeverZeroWide) {
  struct Case {
    double min, max, wantMin, wantMax;
  };
  const Case cases[] = {
      {1.0, 256.0, 1.0, 256.0},
      {127.0, 0.0, 0.0, 127.0},  // teach-vector ranges nobody contributed to come reversed
      {-1.0, 1024.0, -1.0, 1024.0},
  };
  AxisScaling mode{};
  double lo = 0, hi = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::Manual, c.min, c.max), UIE_NO_ERROR);
    ASSERT_EQ(g().getAxisScaling(Axis::Y, mode, lo, hi), UIE_NO_ERROR);
    EXPECT_EQ(mode, AxisScaling::Manual);
    EXPECT_EQ(lo, c.wantMin);
    EXPECT_EQ(hi, c.wantMax);
  }
  // Zero width is widened around the value, which stays in the middle.
  for (const double v : {0.0, 50.0, -3e-7, 1e299}) {
    ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, v, v), UIE_NO_ERROR);
    ASSERT_EQ(g().getAxisScaling(Axis::X, mode, lo, hi), UIE_NO_ERROR);
    EXPECT_LT(lo, v);
    EXPECT_GT(hi, v);
    EXPECT_DOUBLE_EQ((lo + hi) / 2, v);
    EXPECT_TRUE(std::isfinite(g().toPixel(v, 0).x()));
  }
  // At the largest values the widened range stays usable and reads back unchanged.
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 1e305, 1e305), UIE_NO_ERROR);
  ASSERT_EQ(g().getAxisScaling(Axis::X, mode, lo, hi), UIE_NO_ERROR);
  EXPECT_LT(lo, hi);
  double lo2 = 0, hi2 = 0;
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, lo, hi), UIE_NO_ERROR);
  ASSERT_EQ(g().getAxisScaling(Axis::X, mode, lo2, hi2), UIE_NO_ERROR);
  EXPECT_EQ(lo2, lo);
  EXPECT_EQ(hi2, hi);
  EXPECT_FALSE(g().tickLabels(Axis::X).isEmpty());

  EXPECT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, kNaN, 1), UIE_BAD_VALUE);
  // An infinite end is refused here, although NormalizedRange itself can turn one into a usable
  // range. The control checks its arguments before it normalizes them.
  EXPECT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 0, kInf), UIE_BAD_VALUE);
  EXPECT_EQ(g().setAxisScaling(Axis::X, static_cast<AxisScaling>(5), 0, 1), UIE_BAD_VALUE);
}

TEST_F(GraphTest, AutoScaleRoundsTheDataRange) {
  struct Case {
    const char* what;
    std::vector<double> y;
    PlotStyle style;
    double wantMin, wantMax;
  };
  // The ends move out to multiples of a round step: with a step of 0.2, -0.37 .. 0.42 becomes -0.4
  // .. 0.6. Bars add zero to the data, so 500 .. 530 is scaled as 0 .. 530. The single value 5 is
  // first widened to 4.5 .. 5.5 and then rounded out to 4.4 .. 5.6.
  const Case cases[] = {
      {"spectrum", {0, 120, 870, 1000, 35}, PlotStyle::Line, 0, 1000},
      {"odd ends", {3, 50, 97}, PlotStyle::Line, 0, 100},
      {"both signs", {-0.37, 0.42}, PlotStyle::Line, -0.4, 0.6},
      {"bars stand on zero", {500, 520, 530}, PlotStyle::VerticalBar, 0, 600},
      {"non-finite values left out", {1, kNaN, 9, kInf, -kInf}, PlotStyle::Line, 0, 10},
      {"one value", {5, 5, 5}, PlotStyle::Dots, 4.4, 5.6},
  };
  // In auto-scale mode the two ends passed along are not used as a range, so zeros will do.
  ASSERT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0), UIE_NO_ERROR);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Auto-scale covers every plot present, so the data of the case before has to go first.
    g().deletePlot(VAL_ALL_PLOTS, Redraw::Immediate);
    ASSERT_GT(g().plotXY({}, c.y, VAL_BLUE, c.style, 1), 0);
    AxisScaling mode{};
    double lo = 0, hi = 0;
    ASSERT_EQ(g().getAxisScaling(Axis::Y, mode, lo, hi), UIE_NO_ERROR);
    EXPECT_EQ(mode, AxisScaling::AutoScale);
    EXPECT_NEAR(lo, c.wantMin, 1e-9);
    EXPECT_NEAR(hi, c.wantMax, 1e-9);
  }
}

TEST_F(GraphTest, AutoScaleTakesEveryPlotAndAnEmptyGraphKeepsItsRange) {
  AxisScaling mode{};
  double lo = 0, hi = 0;
  // Switching an empty graph to auto-scale keeps what it showed.
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 1, 256), UIE_NO_ERROR);
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::AutoScale, 0, 0), UIE_NO_ERROR);
  g().getAxisScaling(Axis::X, mode, lo, hi);
  // The kept range is not rounded to steps either: 1 .. 256 stays as it is until there is data.
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 256);

  const std::vector<double> x{10, 20}, y{1, 2};
  // Each kind of plot adds to the x extent: the rectangle sets the low end at -35 and the point
  // the high end at 48. Rounded out to steps of 20 that gives -40 .. 60.
  g().plotXY(x, y, VAL_RED, PlotStyle::Line, 1);
  g().plotRectangle(-35, 0, 0, 0.5, VAL_GREEN, VAL_TRANSPARENT);
  g().plotPoint(48, 1, VAL_WHITE);
  g().getAxisScaling(Axis::X, mode, lo, hi);
  EXPECT_EQ(lo, -40);
  EXPECT_EQ(hi, 60);

  // With the data gone the axis stays at its last automatic range and does not fall back to the
  // manual 1 .. 256.
  g().deletePlot(VAL_ALL_PLOTS, Redraw::Immediate);
  g().getAxisScaling(Axis::X, mode, lo, hi);
  EXPECT_EQ(lo, -40);
  EXPECT_EQ(hi, 60);
  // Huge values give a huge but usable range.
  ASSERT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0), UIE_NO_ERROR);
  // The difference between 1.7e308 and -1e308 is larger than a double can hold, so a span taken
  // straight from the data would be infinite and spoil the pixel mapping.
  g().plotXY({}, std::vector<double>{-1e308, 1e308, 1.7e308}, VAL_RED, PlotStyle::Line, 1);
  for (const Axis axis : {Axis::X, Axis::Y}) {
    g().getAxisScaling(axis, mode, lo, hi);
    EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && lo < hi);
  }
  EXPECT_FALSE(render().isNull());
}

TEST_F(GraphTest, LabelGainChangesTheLabelsNotTheAxis) {
  // A frequency axis in spectrum lines labelled in tenths.
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 2, 3), UIE_NO_ERROR);
  // Where a value stands within the plot area (whose margins follow the labels' widths).
  const auto share = [this](double x) {
    const QRectF area = g().plotArea();
    return (g().toPixel(x, 0).x() - area.left()) / area.width();
  };
  const double before = share(2.5);
  ASSERT_EQ(g().setAttribute(Attr::XLabelGain, 10.0), UIE_NO_ERROR);
  EXPECT_DOUBLE_EQ(share(2.5), before);
  const QStringList labels = g().tickLabels(Axis::X);
  ASSERT_GE(labels.size(), 3);
  EXPECT_EQ(labels.front(), "20");
  EXPECT_EQ(labels.back(), "30");
  // The step has to be chosen among the label values, after the gain. A step of 0.25 on the axis
  // itself would give labels such as 22.5.
  for (const QString& s : labels) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    EXPECT_TRUE(ok && v == std::round(v)) << s.toStdString();  // round label values
  }
  // The y axis has no gain.
  EXPECT_EQ(g().tickLabels(Axis::Y).front(), "0");

  // A gain of zero makes every label value zero, so the tick step cannot be found by dividing by
  // the gain.
  ASSERT_EQ(g().setAttribute(Attr::XLabelGain, 0.0), UIE_NO_ERROR);
  for (const QString& s : g().tickLabels(Axis::X)) EXPECT_EQ(s, "0");
  ASSERT_EQ(g().setAttribute(Attr::XLabelGain, -1.0), UIE_NO_ERROR);
  // Labels run upwards even when the gain is negative, so the first one belongs to the upper end
  // of the axis: 3 * -1 = -3. The decimal is there because the step is below one.
  EXPECT_EQ(g().tickLabels(Axis::X).front(), "-3.0");
  EXPECT_FALSE(render().isNull());
}

TEST_F(GraphTest, TickLabelsUseRoundSteps) {
  struct Case {
    double min, max;
    const char* first;
    const char* last;
  };
  // Labels are multiples of the step inside the range, not the range's ends: with a step of 0.2,
  // 0.08 .. 1.12 starts at 0.2 and stops at 1.0. The last case switches to exponents.
  const Case cases[] = {
      {0, 127, "0", "120"},    {0, 1024, "0", "1000"},       {0.08, 1.12, "0.2", "1.0"},
      {-1, 1024, "0", "1000"}, {1e9, 5e9, "1e+09", "5e+09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, c.min, c.max), UIE_NO_ERROR);
    const QStringList labels = g().tickLabels(Axis::X);
    // The number of labels depends on the room there is, so only bounds are given. A step of 100
    // on 0 .. 1024 makes 11 labels, the most allowed.
    ASSERT_GE(labels.size(), 3);
    EXPECT_LE(labels.size(), 11);
    EXPECT_EQ(labels.front(), c.first);
    EXPECT_EQ(labels.back(), c.last);
  }
}

// The video graph of the main window: 1024 pixels on a plot a little under
// 200 pixels wide, where labels every 200 would touch.
TEST_F(GraphTest, NarrowGraphKeepsTwoXLabels) {
  // The size is set before the labels are asked for, since it decides the step. A step of 1000
  // would leave a single label on 1 .. 1024, because 0 lies outside, while 500 gives 500 and 1000.
  g().resize(264, 302);
  ASSERT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 1, 1024), UIE_NO_ERROR);
  const QStringList labels = g().tickLabels(Axis::X);
  ASSERT_GE(labels.size(), 2);
  EXPECT_EQ(labels.back(), "1000");
}

TEST_F(GraphTest, PixelAndAxisMappingsAreInverse) {
  g().setAxisScaling(Axis::X, AxisScaling::Manual, 1, 256);
  g().setAxisScaling(Axis::Y, AxisScaling::Manual, -50, 4095);
  const QRectF area = g().plotArea();
  EXPECT_TRUE(QRectF(g().rect()).contains(area));
  const auto expectAt = [](QPointF got, QPointF want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
  };
  // Screen y grows downwards, so the smallest axis values belong to the bottom left corner. QRectF
  // corners are the true edges, unlike those of QRect, whose right and bottom fall one pixel
  // short.
  expectAt(g().toPixel(1, -50), area.bottomLeft());
  expectAt(g().toPixel(256, 4095), area.topRight());
  // A fractional point away from the corners shows that toPixel does not round to whole pixels,
  // which would lose far more than the tolerance on the way back.
  const QPointF back = g().toAxis(g().toPixel(100.25, 1234.5));
  EXPECT_NEAR(back.x(), 100.25, 1e-9);
  EXPECT_NEAR(back.y(), 1234.5, 1e-9);
}

}  // namespace
