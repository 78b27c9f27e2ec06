// The teach-vector set-up: tolerance boxes, which shapes each calculation
// mode draws where, the scale ranges they leave, the exposure strip.

#include <cmath>
#include <optional>
#include <string>

#include "graphs/graph_setup.h"
#include "graphs/scale_ranges.h"
#include "graphs/tolerance_box.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "view_fixture.h"

namespace {

// The numbers in the cases below derive from this row. FREQ is 32 in tenths, AMPL 64, AREA 100 and
// VLEN 100, and these share TOL 4. EXPT 10 is read in hundredths with EXPT_TOL 2 for the 2D view,
// but in whole units with TOL 4 for the 3D view. So frequency runs from 2.8 to 3.6, and exposure
// from 0.08 to 0.12 in 2D but from 6 to 14 in 3D.
constexpr TeachRow kDefault = kDefaultTeachRow;
// The default row with one word changed.
TeachRow With(TeachWord w, std::uint16_t v, TeachRow r = kDefault) {
  // r is a copy, so kDefault stays as it is and calls can be nested to change several words at
  // once.
  r[w] = v;
  return r;
}

// A box is the value minus and plus its tolerance. A lower bound at or below 0 becomes 1.0 even if
// that puts it above the upper, as in the zero row with 1.0 and 0. The sum must not wrap at 16
// bits: 65535 + 65535 has to give 131070.
TEST(ToleranceBox, DefaultRowAndSignedDifferences) {
  struct Case {
    const char* name;
    TeachRow row;
    Quantity q;
    double lower, upper;
  } cases[] = {
      {"freq", kDefault, Quantity::Freq, 2.8, 3.6},
      {"ampl", kDefault, Quantity::Ampl, 60, 68},
      {"area", kDefault, Quantity::Area, 96, 104},
      {"vlen", kDefault, Quantity::Vlen, 96, 104},
      {"expt 2D", kDefault, Quantity::Expt2D, 0.08, 0.12},
      {"expt 3D", kDefault, Quantity::Expt3D, 6, 14},
      // A tolerance above the value: the lower bound is replaced, the upper kept.
      {"ampl 3 tol 4", With(AMPL, 3), Quantity::Ampl, 1.0, 7},
      {"expt 3D tol above", With(TOL, 50), Quantity::Expt3D, 1.0, 60},
      {"freq tol above", With(TOL, 400), Quantity::Freq, 1.0, 43.2},
      {"zero row", TeachRow{}, Quantity::Vlen, 1.0, 0},
      {"largest words", With(AREA, 65535, With(TOL, 65535)), Quantity::Area, 1.0, 131070},
  };
  for (const Case& c : cases) {
    const ToleranceBox b = ToleranceBoxOf(c.row, c.q);
    // Tenths and hundredths have no exact binary form, hence the small margin instead of equality.
    EXPECT_NEAR(b.lower, c.lower, 1e-9) << c.name;
    EXPECT_NEAR(b.upper, c.upper, 1e-9) << c.name;
  }
}

class GraphSetupTest : public ViewTest {};

// The shape a set-up drew on a graph, if exactly one.
std::optional<GraphPlotData> OnlyShape(int panel, int graph) {
  // No shape and several shapes both give nullopt, so a caller that expects one shape also notices
  // one left over from an earlier set-up.
  std::vector<GraphPlotData> plots;
  GetGraphPlots(panel, graph, plots);
  if (plots.size() != 1) return std::nullopt;
  return plots.front();
}

// Modes 0 to 3 draw a band that is limited by one quantity and runs on along the other axis; modes
// 4 to 8 draw an ellipse limited by two. The values 9, 13 and -1 end up on the same graph as mode
// 8.
TEST_F(GraphSetupTest, EachModeDrawsItsShapeOnItsGraphOnly) {
  struct Case {
    std::int16_t mode;
    TeachRow row;
    int graph;
    // False where a bound fails the mode's condition: FREQ 5 with TOL 4 gives a lower bound of
    // 0.1, too low for the band of mode 0. Shape and corners are not compared for such a case.
    bool drawn;
    PlotShape shape;
    double x1, y1, x2, y2;
  } cases[] = {
      {0, kDefault, GRAPH2D_GRAPH2DFreqAmpl, true, PlotShape::Rectangle, 2.8, -1, 3.6, 127},
      {1, kDefault, GRAPH2D_GRAPH2DFreqAmpl, true, PlotShape::Rectangle, -1, 60, 1024, 68},
      {2, kDefault, GRAPH2D_GRAPH2DFreqArea, true, PlotShape::Rectangle, -1, 96, 1024, 104},
      {3, kDefault, GRAPH2D_GRAPH2DFreqVlen, true, PlotShape::Rectangle, -1, 96, 1024, 104},
      {4, kDefault, GRAPH2D_GRAPH2DFreqAmpl, true, PlotShape::Ellipse, 2.8, 60, 3.6, 68},
      {5, kDefault, GRAPH2D_GRAPH2DFreqArea, true, PlotShape::Ellipse, 2.8, 96, 3.6, 104},
      {6, kDefault, GRAPH2D_GRAPH2DFreqVlen, true, PlotShape::Ellipse, 2.8, 96, 3.6, 104},
      {7, kDefault, GRAPH2D_GRAPH2DVlenAmpl, true, PlotShape::Ellipse, 96, 60, 104, 68},
      {8, kDefault, GRAPH2D_GRAPH2DVlenArea, true, PlotShape::Ellipse, 96, 96, 104, 104},
      {9, kDefault, GRAPH2D_GRAPH2DVlenArea, true, PlotShape::Ellipse, 96, 96, 104, 104},
      {13, kDefault, GRAPH2D_GRAPH2DVlenArea, true, PlotShape::Ellipse, 96, 96, 104, 104},
      {-1, kDefault, GRAPH2D_GRAPH2DVlenArea, true, PlotShape::Ellipse, 96, 96, 104, 104},
      // Lower bound replaced by 1.0: the bands and mode 4 want it above 1 ...
      {1, With(AMPL, 3), GRAPH2D_GRAPH2DFreqAmpl, false, {}, 0, 0, 0, 0},
      {4, With(AMPL, 3), GRAPH2D_GRAPH2DFreqAmpl, false, {}, 0, 0, 0, 0},
      {2, With(AREA, 3), GRAPH2D_GRAPH2DFreqArea, false, {}, 0, 0, 0, 0},
      {0, With(FREQ, 5), GRAPH2D_GRAPH2DFreqAmpl, false, {}, 0, 0, 0, 0},
      // ... the other ellipses accept it.
      {5, With(AREA, 3), GRAPH2D_GRAPH2DFreqArea, true, PlotShape::Ellipse, 2.8, 1, 3.6, 7},
      {7, With(VLEN, 2), GRAPH2D_GRAPH2DVlenAmpl, true, PlotShape::Ellipse, 1, 60, 6, 68},
      // A row of zeros has every upper bound 0.
      {6, TeachRow{}, GRAPH2D_GRAPH2DFreqVlen, false, {}, 0, 0, 0, 0},
      {8, TeachRow{}, GRAPH2D_GRAPH2DVlenArea, false, {}, 0, 0, 0, 0},
  };
  // The exposure graph is left out because Init2DGraph draws its strip there too, so it would fail
  // the check for empty graphs.
  constexpr int kGraphs[] = {GRAPH2D_GRAPH2DVlenArea, GRAPH2D_GRAPH2DVlenAmpl,
                             GRAPH2D_GRAPH2DFreqVlen, GRAPH2D_GRAPH2DFreqArea,
                             GRAPH2D_GRAPH2DFreqAmpl};
  for (const Case& c : cases) {
    const std::string name = "mode " + std::to_string(c.mode);
    Init2DGraph(c.mode, Table({c.row}));
    for (const int g : kGraphs) {
      EXPECT_EQ(Visible(pGraph2D, g), g == c.graph) << name << " graph " << g;
      if (g != c.graph) {
        // The cases share one panel, so this also catches a shape that an earlier case left behind
        // on a graph now hidden.
        EXPECT_TRUE(Plots(pGraph2D, g).empty()) << name << " graph " << g;
      }
    }
    const auto shape = OnlyShape(pGraph2D, c.graph);
    // Has to come before the dereferences below: a failed ASSERT leaves the test, so shape holds a
    // value wherever c.drawn is true.
    ASSERT_EQ(shape.has_value(), c.drawn) << name;
    if (!c.drawn) continue;
    EXPECT_EQ(shape->shape, c.shape) << name;
    EXPECT_EQ(shape->color, 0xFF0000) << name;  // row 0's colour
    EXPECT_NEAR(shape->x[0], c.x1, 1e-9) << name;
    EXPECT_NEAR(shape->y[0], c.y1, 1e-9) << name;
    EXPECT_NEAR(shape->x[1], c.x2, 1e-9) << name;
    EXPECT_NEAR(shape->y[1], c.y2, 1e-9) << name;
  }
}

// The ranges are globals that Init2DGraph rebuilds: each min starts at the top of its scale, each
// max at 0, and contributing rows widen them. X holds frequency, Y amplitude, Z area, ZZ VLEN and
// T the 2D exposure. All but T are whole numbers, so 2.8 to 3.6 becomes 2 to 3.
TEST_F(GraphSetupTest, RangesWidenTruncateAndCap) {
  struct Case {
    const char* name;
    TeachTable table;
    std::uint16_t vectors;
    // FREQ 1300 spans 129.6 to 130.4, and both ends are cut to 127. EXPT 9000 spans 89.98 to
    // 90.02, so tmax is cut to 50 while row 0 still sets tmin to 0.08.
    std::int32_t xmin, xmax, ymin, ymax, zmin, zmax, zzmin, zzmax;
    double tmin, tmax;
  } cases[] = {
      {"default row", Table({kDefault}), 1, 2, 3, 60, 68, 96, 104, 96, 104, 0.08, 0.12},
      {"ampl 3 tol 4 contributes 1", Table({With(AMPL, 3)}), 1, 2, 3, 1, 7, 96, 104, 96, 104, 0.08,
       0.12},
      {"freq 1300 capped", Table({With(FREQ, 1300)}), 1, 127, 127, 60, 68, 96, 104, 96, 104, 0.08,
       0.12},
      {"freq lower below 1 truncates to 0", Table({With(FREQ, 5, With(TOL, 1))}), 1, 0, 0, 63, 65,
       99, 101, 99, 101, 0.08, 0.12},
      {"all zeros: start values stay", Table({TeachRow{}}), 1, 127, 0, 1024, 0, 1024, 0, 1024, 0,
       50.0, 0.0},
      {"two rows", Table({kDefault, With(AMPL, 500, With(EXPT, 9000))}), 2, 2, 3, 60, 504, 96, 104,
       96, 104, 0.08, 50.0},
  };
  for (Case& c : cases) {
    ppset->Max_Vector_No = c.vectors;
    // The row of zeros runs after cases that left other ranges, so its 127 and 0 also show that
    // the start values are restored. Its upper bounds of 0 keep the replaced lower bound 1.0 from
    // counting.
    Init2DGraph(0, c.table);
    EXPECT_EQ(XSCALEmin, c.xmin) << c.name;
    EXPECT_EQ(XSCALEmax, c.xmax) << c.name;
    EXPECT_EQ(YSCALEmin, c.ymin) << c.name;
    EXPECT_EQ(YSCALEmax, c.ymax) << c.name;
    EXPECT_EQ(ZSCALEmin, c.zmin) << c.name;
    EXPECT_EQ(ZSCALEmax, c.zmax) << c.name;
    EXPECT_EQ(ZZSCALEmin, c.zzmin) << c.name;
    EXPECT_EQ(ZZSCALEmax, c.zzmax) << c.name;
    EXPECT_NEAR(TSCALEmin, c.tmin, 1e-9) << c.name;
    EXPECT_NEAR(TSCALEmax, c.tmax, 1e-9) << c.name;
  }
}

TEST_F(GraphSetupTest, OnlyRowsUpToMaxVectorNoAreDrawnAndCounted) {
  // The last two rows lie beyond the count of 3. If they were counted, XSCALEmax would be 100 and
  // YSCALEmax 904.
  TeachTable t = Table({kDefault, kDefault, kDefault, With(FREQ, 1000), With(AMPL, 900)});
  ppset->Max_Vector_No = 3;
  Init2DGraph(4, t);
  EXPECT_EQ(Plots(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl).size(), 3u);
  EXPECT_EQ(XSCALEmax, 3);
  EXPECT_EQ(YSCALEmax, 68);
  // A count beyond the rows a table shows draws those rows only.
  ppset->Max_Vector_No = 65535;
  Init2DGraph(4, DefaultTeachTable());
  EXPECT_EQ(Plots(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl).size(), TTABLE_USED_ROWS);
}

TEST_F(GraphSetupTest, ExposureStripOfTheActiveRowWithoutLowerBoundAdjustment) {
  // Row 1 gives 0.01 - 0.05 = -0.04. The strip keeps the negative bound instead of raising it to
  // 1.0 as the tolerance boxes do.
  TeachTable t = Table({kDefault, With(EXPT, 1, With(EXPT_TOL, 5))});
  for (const auto& [row, lower, upper] : {std::tuple{0, 0.08, 0.12}, std::tuple{1, -0.04, 0.06}}) {
    // The strip is taken from the row that tRow names during the call, so tRow is set first.
    tRow = static_cast<std::uint16_t>(row);
    Init2DGraph(0, t);
    const auto strip = OnlyShape(pGraph2D, GRAPH2D_GRAPH2Dexpt);
    ASSERT_TRUE(strip.has_value()) << row;
    EXPECT_EQ(strip->shape, PlotShape::Rectangle);
    EXPECT_EQ(strip->color, 0x00FF00);
    EXPECT_EQ(strip->fillColor, 0x80FF80);
    EXPECT_DOUBLE_EQ(strip->x[0], 1.0);
    EXPECT_DOUBLE_EQ(strip->x[1], 100.0);
    EXPECT_NEAR(strip->y[0], lower, 1e-9) << row;
    EXPECT_NEAR(strip->y[1], upper, 1e-9) << row;
  }
  // tRow is a global that outlives this test, so it goes back to row 0.
  tRow = 0;
}

TEST_F(GraphSetupTest, ThreeDViewDrawsNineEllipsesWhereTheXQuantityHasABox) {
  std::uint16_t shownMode = 0;
  // The lambda captures nothing and reaches shownMode through this static pointer. It is assigned
  // in a separate statement because a static is initialised only on the first run.
  static std::uint16_t* seen = nullptr;
  seen = &shownMode;
  SetShowHideGraphFunction([](std::uint16_t mode) { *seen = mode; });
  // Row 1 has no FREQ: the three FREQ graphs draw only row 0.
  Init3DGraph(11, Table({kDefault, With(FREQ, 0, With(TOL, 0, With(VLEN, 50)))}));
  // Taken out before shownMode goes out of scope; a later set-up would otherwise write through
  // seen to a variable that is gone.
  SetShowHideGraphFunction(nullptr);
  EXPECT_EQ(shownMode, 11);
  struct Case {
    int graph;
    std::size_t shapes;
    double x1, y1, x2, y2;  // row 0
  } cases[] = {
      {GRAPH3D_GRAPH3DFreqArea, 1, 2.8, 96, 3.6, 104},
      {GRAPH3D_GRAPH3DFreqAmpl, 1, 2.8, 60, 3.6, 68},
      {GRAPH3D_GRAPH3DFreqVlen, 1, 2.8, 96, 3.6, 104},
      {GRAPH3D_GRAPH3DAreaAmpl, 2, 96, 60, 104, 68},
      {GRAPH3D_GRAPH3DVlenAmpl, 2, 96, 60, 104, 68},
      {GRAPH3D_GRAPH3DVlenArea, 2, 96, 96, 104, 104},
      {GRAPH3D_GRAPH3DVlenExpt, 2, 96, 6, 104, 14},
      {GRAPH3D_GRAPH3DAmplExpt, 2, 60, 6, 68, 14},
      {GRAPH3D_GRAPH3DAreaExpt, 2, 96, 6, 104, 14},
  };
  for (const Case& c : cases) {
    const auto plots = Plots(pGraph3D, c.graph);
    ASSERT_EQ(plots.size(), c.shapes) << "graph " << c.graph;
    // Shapes are stored in row order, so the first one belongs to row 0.
    EXPECT_EQ(plots[0].shape, PlotShape::Ellipse);
    EXPECT_NEAR(plots[0].x[0], c.x1, 1e-9) << c.graph;
    EXPECT_NEAR(plots[0].y[0], c.y1, 1e-9) << c.graph;
    EXPECT_NEAR(plots[0].x[1], c.x2, 1e-9) << c.graph;
    EXPECT_NEAR(plots[0].y[1], c.y2, 1e-9) << c.graph;
  }
  // Row 1 has an upper FREQ bound of 0 and does not count; its replaced lower bound would have
  // made this 1.
  EXPECT_EQ(XSCALEmin, 2);
  EXPECT_EQ(XSCALEmax, 3);
  EXPECT_EQ(ZZSCALEmin, 50);  // row 1's VLEN, without tolerance
  EXPECT_EQ(ZZZSCALEmin, 6);
  EXPECT_EQ(ZZZSCALEmax, 14);
}

TEST_F(GraphSetupTest, SetUpsRedrawFromScratchAndPlaceSpectrumCursorOne) {
  const struct {
    int* panel;
    int graph;
  } spectrum[] = {{&pVisp, VISP_GRAPHSpectraSmall},
                  {&pSpec, SPEC_GRAPHSpectra},
                  {&pGraph3D, GRAPH3D_GRAPH3DSpectra}};
  for (const bool threeD : {false, true}) {
    // Cursor 1 is moved away first, so finding it at 1.0, 5.0 shows that the set-up placed it.
    // Both the 2D and the 3D set-up do this on all three spectrum graphs.
    for (const auto& s : spectrum) SetGraphCursor(*s.panel, s.graph, 1, 40.0, 40.0);
    TeachTable t = DefaultTeachTable();
    ppset->Max_Vector_No = 21;
    // If a set-up added to what was drawn before, the second pass would leave 42 shapes instead of
    // 21.
    for (int pass = 0; pass < 2; ++pass) {
      threeD ? Init3DGraph(10, t) : Init2DGraph(4, t);
    }
    const int panel = threeD ? pGraph3D : pGraph2D;
    const int graph = threeD ? GRAPH3D_GRAPH3DVlenAmpl : GRAPH2D_GRAPH2DFreqAmpl;
    EXPECT_EQ(Plots(panel, graph).size(), 21u) << threeD;
    for (const auto& s : spectrum) {
      EXPECT_EQ(Cursor(*s.panel, s.graph, 1), std::make_pair(1.0, 5.0)) << s.graph;
    }
  }
}

}  // namespace
