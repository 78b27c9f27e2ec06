// The live point on the teach-vector views: axis scaling by SWscale2D, the
// live values held in the ranges, the exposure window of the vector hit, and
// the fallback axes of ranges no teach vector contributed to.

#include <cmath>
#include <limits>
#include <vector>

#include <QStringList>

#include "graphs/graph_setup.h"
#include "graphs/scale_ranges.h"
#include "graphs/teach_vector_graphs.h"
#include "graphs/teach_vector_plots.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "ui/graph_control.h"
#include "ui/panel_handles.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "view_fixture.h"

namespace {

using P = std::pair<double, double>;

// Plots live values and reads the result back from cursors and axes. A set-up call turns ttable0
// into the global scale ranges; a plot call then scales the live values, holds them in range and
// moves cursor 1. A changed table therefore needs new set-up calls before its ranges count. The
// exposure window is different: PlotGRAPH2D reads it from ttable0 directly.
class TeachVectorPlotTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ttable0 = Table({kDefaultTeachRow});
    Init2DGraph(4, ttable0);
    Init3DGraph(11, ttable0);
  }
  // Sets just the switch value. The tests follow it with a plot call or a delivered
  // EVENT_VAL_CHANGED before they read an axis.
  static void Scale(int on) { SetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, on); }
  // The live point lies inside what the graph's axes show.
  static void ExpectInView(int panel, int graph, const char* what) {
    const auto [x, y] = Cursor(panel, graph, 1);
    const auto [x0, x1] = AxisRangeOf(panel, graph, Axis::X);
    const auto [y0, y1] = AxisRangeOf(panel, graph, Axis::Y);
    // Comparisons with a value that is not a number are false, so such an axis end or cursor
    // position fails these checks as well.
    EXPECT_LT(x0, x1) << what << " graph " << graph;
    EXPECT_LT(y0, y1) << what << " graph " << graph;
    EXPECT_TRUE(x >= x0 && x <= x1) << what << " graph " << graph << " x " << x;
    EXPECT_TRUE(y >= y0 && y <= y1) << what << " graph " << graph << " y " << y;
  }
};

TEST_F(TeachVectorPlotTest, FullRangesWithTheSwitchOff) {
  Scale(0);
  // The arguments are frequency, area, amplitude, VLEN and exposure. Frequency is divided by 10
  // and exposure by 1000, so 325 stands at 32.5 and 12000 at 12.0, while amplitude 1500 is held at
  // 1024. The exposure point has a fixed x of 50.
  PlotGRAPH2D(325, 600, 1500, 100, 12000);
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(32.5, 1024));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqArea, 1), P(32.5, 600));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqVlen, 1), P(32.5, 100));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DVlenAmpl, 1), P(100, 1024));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DVlenArea, 1), P(100, 600));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1), P(50, 12.0));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(0, 127));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DVlenArea, Axis::X), P(0, 1024));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqArea, Axis::Y), P(0, 1024));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2Dexpt, Axis::Y), P(0, 50));
  // Starts at a value the test does not expect, so a read that leaves it untouched fails. The 10
  // matches the division of the frequency word by 10.
  double gain = 0.0;
  GetCtrlAttribute(pGraph2D, GRAPH2D_GRAPH2DFreqVlen, Attr::XLabelGain, gain);
  EXPECT_EQ(gain, 10.0);

  // The largest words come to 6553.5 and 65.535 after scaling and are held at 127 and 50.
  PlotGRAPH2D(65535, 65535, 65535, 65535, 65535);
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(127, 1024));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1), P(50, 50.0));
}

TEST_F(TeachVectorPlotTest, TeachVectorRangesWithTheSwitchOn) {
  Scale(1);
  // Frequency 5.0 lies above the range 2 to 3 and amplitude 10 below 60 to 68, so the point is
  // held at a max on one axis and at a min on the other.
  PlotGRAPH2D(50, 100, 10, 100, 500);
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(2, 3));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::Y), P(60, 68));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DVlenArea, Axis::X), P(96, 104));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(3, 60));
  const auto [e0, e1] = AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2Dexpt, Axis::Y);
  EXPECT_DOUBLE_EQ(e0, 0.0);
  // TSCALEmax 0.12 plus 1; the axis reaches further than the value range, so the held point does
  // not sit on its edge.
  EXPECT_NEAR(e1, 1.12, 1e-9);
  EXPECT_NEAR(Cursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1).second, 0.12, 1e-9);  // 0.5 held
  double gain = 0.0;
  GetCtrlAttribute(pGraph2D, GRAPH2D_GRAPH2DFreqArea, Attr::XLabelGain, gain);
  EXPECT_EQ(gain, 10.0);
}

// Flipping the switch rescales at once, with the last live point held anew.
TEST_F(TeachVectorPlotTest, FlippingTheSwitchRescalesAtOnce) {
  Scale(1);
  PlotGRAPH2D(325, 600, 1500, 100, 12000);
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(3, 68));
  Scale(0);
  DeliverEvent(pGraph2D, GRAPH2D_SWscale2D, EVENT_VAL_CHANGED);
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(0, 127));
  // The point returns to 32.5 and 1024, not 3 and 68, so the values before holding must be kept
  // for the rescale.
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(32.5, 1024));
  Scale(1);
  DeliverEvent(pGraph2D, GRAPH2D_SWscale2D, EVENT_VAL_CHANGED);
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(2, 3));
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(3, 68));
}

TEST_F(TeachVectorPlotTest, ExposureWindowOfTheVectorHit) {
  ttable0[1] = kDefaultTeachRow;
  // 6000 stands for 60.00, beyond the top of 50. With EXPT_TOL 2 the upper bound 60.02 and the
  // centre are held at 50, while the lower bound stays at 59.98.
  ttable0[1][EXPT] = 6000;
  struct Case {
    std::uint16_t hit;
    double lower, upper, centre;
  } cases[] = {{0, 0.08, 0.12, 0.10}, {1, 59.98, 50.0, 50.0}};
  for (const Case& c : cases) {
    raw.hitVector = c.hit;
    PlotGRAPH2D(320, 100, 64, 100, 100);
    const auto plots = Plots(pGraph2D, GRAPH2D_GRAPH2Dexpt);
    // A new window replaces the one before it, so there is still one shape after the second hit.
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_NEAR(plots[0].y[0], c.lower, 1e-9) << c.hit;
    EXPECT_NEAR(plots[0].y[1], c.upper, 1e-9) << c.hit;
    EXPECT_EQ(plots[0].fillColor, 0x80FF80);
    // Cursor 2 marks the centre of the window; cursor 1 is the live point.
    EXPECT_NEAR(Cursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 2).second, c.centre, 1e-9) << c.hit;
  }
  // No hit, or a hit word beyond the table: the last window stays.
  for (const std::uint16_t hit : {NO_VECTOR_MATCHED, std::uint16_t{30}, std::uint16_t{254}}) {
    raw.hitVector = hit;
    PlotGRAPH2D(320, 100, 64, 100, 100);
    const auto plots = Plots(pGraph2D, GRAPH2D_GRAPH2Dexpt);
    ASSERT_EQ(plots.size(), 1u) << hit;
    // Row 1 was the last valid hit. Falling back to row 0 would give 0.08 here.
    EXPECT_NEAR(plots[0].y[0], 59.98, 1e-9) << hit;
  }
}

TEST_F(TeachVectorPlotTest, ThreeDViewScalesToTheVectorsAndHoldsThePoint) {
  // This view scales to the teach vectors without a switch being set. Exposure takes its range
  // from ZZZSCALEmin and ZZZSCALEmax, 6 to 14, so 65535 is held at 14.
  PlotGRAPH3D(325, 600, 10, 100, 65535);
  EXPECT_EQ(AxisRangeOf(pGraph3D, GRAPH3D_GRAPH3DAmplExpt, Axis::X), P(60, 68));
  EXPECT_EQ(AxisRangeOf(pGraph3D, GRAPH3D_GRAPH3DAmplExpt, Axis::Y), P(6, 14));
  EXPECT_EQ(Cursor(pGraph3D, GRAPH3D_GRAPH3DFreqArea, 1), P(3, 104));
  EXPECT_EQ(Cursor(pGraph3D, GRAPH3D_GRAPH3DAmplExpt, 1), P(60, 14));  // at most ZZZSCALEmax
  EXPECT_EQ(Cursor(pGraph3D, GRAPH3D_GRAPH3DVlenExpt, 1), P(100, 14));
  double gain = 0.0;
  GetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DFreqVlen, Attr::XLabelGain, gain);
  EXPECT_EQ(gain, 10.0);
  GetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DAreaAmpl, Attr::XLabelGain, gain);
  EXPECT_EQ(gain, 1.0);
}

// A table with no contributing row leaves min above max; a single value a
// range of no width; a value that is not a number can come from a caller.
// None of them may give an axis that hides the live point.
TEST_F(TeachVectorPlotTest, FallbackRangesKeepTheLivePointInView) {
  struct Case {
    const char* name;
    TeachRow row;
    double freq;
  } cases[] = {
      {"nothing contributes", TeachRow{}, 325},
      {"one value wide", TeachRow{35, 64, 100, 100, 10, 0, 0, 0}, 325},
      {"not a number", kDefaultTeachRow, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    ttable0 = Table({c.row});
    Init2DGraph(4, ttable0);
    Init3DGraph(11, ttable0);
    Scale(1);
    // Without a hit the plot call leaves the exposure window alone, so the case depends on the
    // ranges only.
    raw.hitVector = NO_VECTOR_MATCHED;
    // Converting a value that is not a number to an integer is undefined, so the 2D call, which
    // takes words, gets 0 instead.
    PlotGRAPH2D(std::isnan(c.freq) ? 0 : static_cast<std::uint16_t>(c.freq), 600, 1500, 100, 12000);
    for (const int g : {GRAPH2D_GRAPH2DFreqAmpl, GRAPH2D_GRAPH2DFreqArea, GRAPH2D_GRAPH2DFreqVlen,
                        GRAPH2D_GRAPH2DVlenAmpl, GRAPH2D_GRAPH2DVlenArea, GRAPH2D_GRAPH2Dexpt}) {
      ExpectInView(pGraph2D, g, c.name);
    }
    // Frequency is passed again as the exposure, so both axes meet the value that is not a number.
    // Infinity and -5 test amplitude and VLEN beyond either end.
    PlotGRAPH3D(c.freq, 600, std::numeric_limits<double>::infinity(), -5, c.freq);
    for (const int g :
         {GRAPH3D_GRAPH3DFreqArea, GRAPH3D_GRAPH3DFreqAmpl, GRAPH3D_GRAPH3DFreqVlen,
          GRAPH3D_GRAPH3DAreaAmpl, GRAPH3D_GRAPH3DVlenAmpl, GRAPH3D_GRAPH3DVlenArea,
          GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAmplExpt, GRAPH3D_GRAPH3DAreaExpt}) {
      ExpectInView(pGraph3D, g, c.name);
    }
  }
  // Nothing contributes: the point stands at the min, on the quantity's full axis.
  ttable0 = Table({TeachRow{}});
  Init2DGraph(4, ttable0);
  PlotGRAPH2D(325, 600, 1500, 100, 12000);
  // The untouched ranges run from 127 to 0 and from 1024 to 0, and holding a value in such a range
  // gives its min.
  EXPECT_EQ(Cursor(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, 1), P(127, 1024));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(0, 127));
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2Dexpt, Axis::Y), P(0, 50));
}

// FREQ is labelled in the tenths of a line the teach table and the record
// give it, on both views, from the moment they are set up: before the first
// live point, with it and after the switch rescaled the view.
TEST_F(TeachVectorPlotTest, FreqAxesKeepOneUnitBeforeDuringAndAfterTheLivePoint) {
  ttable0 = Table(
      {TeachRow{200, 64, 100, 100, 10, 100, 2, 0}, TeachRow{300, 64, 100, 100, 10, 100, 2, 0}});
  Init2DGraph(4, ttable0);
  Init3DGraph(11, ttable0);
  const auto expectTenths = [](const char* when) {
    for (const auto& [panel, graphs] :
         {std::pair{pGraph2D, std::vector<GraphPair>(k2DGraphs.begin(), k2DGraphs.end())},
          std::pair{pGraph3D, std::vector<GraphPair>(k3DGraphs.begin(), k3DGraphs.end())}}) {
      for (const GraphPair& g : graphs) {
        double gain = 0.0;
        GetCtrlAttribute(panel, g.graph, Attr::XLabelGain, gain);
        EXPECT_EQ(gain, g.x == Quantity::Freq ? 10.0 : 1.0) << when << ": graph " << g.graph;
        if (g.x != Quantity::Freq) continue;
        // The labels reach the tenths the vectors were taught in.
        const QStringList labels = CtrlAs<GraphControl>(panel, g.graph)->tickLabels(Axis::X);
        ASSERT_FALSE(labels.isEmpty()) << when;
        EXPECT_GE(labels.back().toDouble(), 300.0)
            << when << ": graph " << g.graph << " " << labels.join(' ').toStdString();
      }
    }
  };
  expectTenths("set up");
  Scale(1);
  PlotGRAPH2D(250, 100, 64, 100, 100);
  PlotGRAPH3D(250, 100, 64, 100, 100);
  EXPECT_EQ(AxisRangeOf(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, Axis::X), P(10, 40));
  expectTenths("live");
  Scale(0);
  DeliverEvent(pGraph2D, GRAPH2D_SWscale2D, EVENT_VAL_CHANGED);
  expectTenths("rescaled");
}

TEST(ShownAxisRange, Fallbacks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double min, max, lo, hi;
  } cases[] = {{2, 3, 2, 3}, {3, 3, 2, 4}, {127, 0, 0, 50}, {nan, 3, 0, 50}, {0, nan, 0, 50}};
  for (const Case& c : cases) {
    // The third argument is the full scale. A proper range passes unchanged, 3 to 3 is widened by
    // 1 on each side to 2 to 4, and a reversed range or one with an end that is not a number
    // becomes 0 to 50.
    const AxisSpan s = ShownAxisRange(c.min, c.max, 50);
    EXPECT_EQ(s.min, c.lo) << c.min << " " << c.max;
    EXPECT_EQ(s.max, c.hi) << c.min << " " << c.max;
  }
  // A value that is not a number goes to the min, and so does any value when min is above max, so
  // the result is a usable position in both cases.
  EXPECT_EQ(HoldInRange(nan, 5, 7), 5);
  EXPECT_EQ(HoldInRange(9, 127, 0), 127);
}

}  // namespace
