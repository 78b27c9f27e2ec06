// The tolerance shapes of the teach vectors, drawn per calculation mode, and
// the scale ranges the shapes cover.

#include "graphs/graph_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphs/cloud_plot.h"
#include "graphs/scale_ranges.h"
#include "graphs/teach_vector_graphs.h"
#include "graphs/tolerance_box.h"
#include "graphs/vector_plot_rows.h"
#include "model/captions.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Stays null until SetShowHideGraphFunction is called; Init3DGraph then leaves the visibility of
// the graphs alone.
ShowHideGraphFunction showHideGraph = nullptr;
std::vector<ViewRedrawnFunction> viewRedrawn;

// One axis of a shape: a quantity's tolerance box, or a fixed span across
// the whole axis (the bands of the one-feature modes).
struct Span {
  // Selects which members count: from and to when true, quantity when false.
  bool fixed = false;
  Quantity quantity = Quantity::Freq;
  double from = 0.0;
  double to = 0.0;
};
constexpr Span Of(Quantity q) {
  return {false, q, 0.0, 0.0};
}
// The quantity here only fills the member; SpanOf returns the fixed ends before looking at it.
constexpr Span Across(double from, double to) {
  return {true, Quantity::Freq, from, to};
}

// Which bound test decides whether a row is drawn: the band modes and mode 4
// want both bounds above 1, the other ellipses accept a replaced bound of 1.
enum class DrawTest { Above1, AtLeast1 };

struct ModeShape {
  int graph;
  bool ellipse;
  Span x;
  Span y;
  // One quantity decides for the whole shape, even where two are drawn: mode 4 spans frequency and
  // amplitude but tests only amplitude.
  Quantity tested;
  DrawTest test;
};

// Calculation modes 0 to 7, then every other value.
constexpr std::array<ModeShape, 9> kModeShapes = {{
    {GRAPH2D_GRAPH2DFreqAmpl, false, Of(Quantity::Freq), Across(-1.0, 127.0), Quantity::Freq,
     DrawTest::Above1},
    {GRAPH2D_GRAPH2DFreqAmpl, false, Across(-1.0, 1024.0), Of(Quantity::Ampl), Quantity::Ampl,
     DrawTest::Above1},
    {GRAPH2D_GRAPH2DFreqArea, false, Across(-1.0, 1024.0), Of(Quantity::Area), Quantity::Area,
     DrawTest::Above1},
    {GRAPH2D_GRAPH2DFreqVlen, false, Across(-1.0, 1024.0), Of(Quantity::Vlen), Quantity::Vlen,
     DrawTest::Above1},
    {GRAPH2D_GRAPH2DFreqAmpl, true, Of(Quantity::Freq), Of(Quantity::Ampl), Quantity::Ampl,
     DrawTest::Above1},
    {GRAPH2D_GRAPH2DFreqArea, true, Of(Quantity::Freq), Of(Quantity::Area), Quantity::Area,
     DrawTest::AtLeast1},
    {GRAPH2D_GRAPH2DFreqVlen, true, Of(Quantity::Freq), Of(Quantity::Vlen), Quantity::Vlen,
     DrawTest::AtLeast1},
    {GRAPH2D_GRAPH2DVlenAmpl, true, Of(Quantity::Vlen), Of(Quantity::Ampl), Quantity::Vlen,
     DrawTest::AtLeast1},
    {GRAPH2D_GRAPH2DVlenArea, true, Of(Quantity::Vlen), Of(Quantity::Area), Quantity::Vlen,
     DrawTest::AtLeast1},
}};

const ModeShape& ModeShapeOf(std::int16_t mode) {
  // The last entry serves mode 8 and all values outside 0 to 8, negative ones included, so the
  // index stays inside the table.
  return kModeShapes[mode >= 0 && mode <= 7 ? static_cast<std::size_t>(mode) : 8];
}

// The graphs of the 2D view the set-up redraws, the exposure strip first.
constexpr std::array<int, 6> k2DRedrawn = {GRAPH2D_GRAPH2Dexpt,     GRAPH2D_GRAPH2DFreqAmpl,
                                           GRAPH2D_GRAPH2DFreqArea, GRAPH2D_GRAPH2DFreqVlen,
                                           GRAPH2D_GRAPH2DVlenAmpl, GRAPH2D_GRAPH2DVlenArea};

// The scale globals of a quantity and the largest value they may take.
struct IntScale {
  // These point at the globals themselves, so writing through them changes the scales at once.
  std::int32_t* min;
  std::int32_t* max;
  std::int32_t cap;
};
IntScale IntScaleOf(Quantity q) {
  switch (q) {
    case Quantity::Freq:
      return {&XSCALEmin, &XSCALEmax, 127};
    case Quantity::Ampl:
      return {&YSCALEmin, &YSCALEmax, 1024};
    case Quantity::Area:
      return {&ZSCALEmin, &ZSCALEmax, 1024};
    case Quantity::Vlen:
      return {&ZZSCALEmin, &ZZSCALEmax, 1024};
    case Quantity::Expt3D:
    case Quantity::Expt2D:
      break;
  }
  // Only the 3D exposure should arrive here: the range functions handle the 2D exposure first, in
  // the TSCALE globals, which are not integers.
  return {&ZZZSCALEmin, &ZZZSCALEmax, 1024};
}
constexpr double kTScaleCap = 50.0;

// Starts the range search: min at the cap, max at 0, so the first
// contributing row sets both.
void StartRange(Quantity q) {
  if (q == Quantity::Expt2D) {
    TSCALEmin = kTScaleCap;
    TSCALEmax = 0.0;
    return;
  }
  // When no row contributes, the range keeps these values, with min above max: 127 and 0 for
  // frequency. Code that reads the scales must expect that.
  const IntScale s = IntScaleOf(q);
  *s.min = s.cap;
  *s.max = 0;
}

// Widens a quantity's range to a row's box; the integer ranges hold whole
// units, truncated towards zero.
void WidenRange(Quantity q, ToleranceBox b) {
  // A box with a bound at or below 0 does not count; it would otherwise pull the minimum down.
  if (!(b.lower > 0.0 && b.upper > 0.0)) return;
  if (q == Quantity::Expt2D) {
    if (TSCALEmin > b.lower) TSCALEmin = b.lower;
    if (TSCALEmax < b.upper) TSCALEmax = b.upper;
    return;
  }
  const IntScale s = IntScaleOf(q);
  // A first box of 12.7 to 40.9 gives 12 and 40. A later lower bound of 12.5 changes nothing, as
  // 12 is already below it.
  if (*s.min > b.lower) *s.min = static_cast<std::int32_t>(std::trunc(b.lower));
  if (*s.max < b.upper) *s.max = static_cast<std::int32_t>(std::trunc(b.upper));
}

// Only the maximum needs a limit: the minimum starts at the cap and can only fall.
void CapRange(Quantity q) {
  if (q == Quantity::Expt2D) {
    TSCALEmax = std::min(TSCALEmax, kTScaleCap);
    return;
  }
  const IntScale s = IntScaleOf(q);
  *s.max = std::min(*s.max, s.cap);
}

// Rows 0 up to "Max-Vector-No" of the current set; never more than the
// rows a table shows (and the colours there are).
std::size_t RowsDrawn() {
  return std::min<std::size_t>(ppset->Max_Vector_No, TTABLE_USED_ROWS);
}

void ClearGraph(int panel, int graph) {
  // This deletes every plot, the record cloud included, which is why both set-ups end with
  // RestoreCloudPlots.
  DeleteGraphPlot(panel, graph, VAL_ALL_PLOTS, Redraw::Delayed);
  SetCtrlAttribute(panel, graph, Attr::RefreshGraph, 0);
  // The remembered rows go together with their plots; otherwise an old handle could still lead to
  // a row.
  ForgetVectorPlots(panel, graph);
}

void DrawShape(const RowShape& s, std::size_t row) {
  // The row indexes the colour table directly, so callers must stay below RowsDrawn.
  const int color = colArr[row];
  const int handle =
      s.ellipse ? PlotArc(s.panel, s.graph, s.x1, s.y1, s.x2, s.y2, color, VAL_TRANSPARENT)
                : PlotRectangle(s.panel, s.graph, s.x1, s.y1, s.x2, s.y2, color, VAL_TRANSPARENT);
  // Ties the plot to its row, from which the CSV export takes the vector number. A plot that
  // failed has no handle to remember.
  if (handle > 0) RememberVectorPlot(s.panel, s.graph, handle, static_cast<int>(row));
}

bool PassesDrawTest(ToleranceBox b, DrawTest test) {
  // A bound of exactly 1 separates the two tests: a box of 1 to 20 passes AtLeast1 and fails
  // Above1.
  return test == DrawTest::Above1 ? (b.lower > 1.0 && b.upper > 1.0)
                                  : (b.lower >= 1.0 && b.upper >= 1.0);
}

ToleranceBox SpanOf(const Span& s, const TeachRow& row, Quantity expt) {
  // A fixed span ignores the row, so in a band mode the shapes of all rows have the same extent on
  // that axis.
  if (s.fixed) return {s.from, s.to};
  return ToleranceBoxOf(row, s.quantity == Quantity::Expt3D ? expt : s.quantity);
}

void PlaceSpectrumCursor1() {
  for (const GraphRef& g : kSpectrumGraphs) SetGraphCursor(*g.panel, g.control, 1, 1.0, 5.0);
}

constexpr std::int16_t kFirst3DMode = 9;
constexpr std::int16_t kLast3DMode = 13;

bool Is3DMode(std::int16_t mode) {
  return mode >= kFirst3DMode && mode <= kLast3DMode;
}

// Adds one shape or none. The vector is appended to, not cleared, so callers that reuse it must
// empty it between rows.
void AddShapes2D(std::int16_t mode, const TeachRow& row, std::vector<RowShape>& shapes) {
  const ModeShape& shape = ModeShapeOf(mode);
  if (!PassesDrawTest(ToleranceBoxOf(row, shape.tested), shape.test)) return;
  const ToleranceBox x = SpanOf(shape.x, row, Quantity::Expt2D);
  const ToleranceBox y = SpanOf(shape.y, row, Quantity::Expt2D);
  shapes.push_back({pGraph2D, shape.graph, shape.ellipse, x.lower, y.lower, x.upper, y.upper});
}

void AddShapes3D(const TeachRow& row, std::vector<RowShape>& shapes) {
  for (const GraphPair& g : k3DGraphs) {
    const ToleranceBox x = ToleranceBoxOf(row, g.x);
    // Decided for each graph separately: a row without a usable box for one x quantity can still
    // appear in graphs with another.
    if (!(x.lower > 0.0 && x.upper > 0.0)) continue;
    const ToleranceBox y = ToleranceBoxOf(row, g.y);
    shapes.push_back({pGraph3D, g.graph, true, x.lower, y.lower, x.upper, y.upper});
  }
}

void TellViewRedrawn(TeachView view) {
  for (const ViewRedrawnFunction f : viewRedrawn) f(view);
}

// The first four quantities are the same in both lists and share their globals, so the view set up
// last determines those scales. Only the exposure ranges are separate.
constexpr std::array<Quantity, 5> k2DQuantities = {Quantity::Freq, Quantity::Ampl, Quantity::Area,
                                                   Quantity::Vlen, Quantity::Expt2D};
constexpr std::array<Quantity, 5> k3DQuantities = {Quantity::Freq, Quantity::Ampl, Quantity::Area,
                                                   Quantity::Vlen, Quantity::Expt3D};

}  // namespace

void SetShowHideGraphFunction(ShowHideGraphFunction function) {
  showHideGraph = function;
}

// Clears the graphs and ranges, draws the rows while collecting the ranges, then caps them and
// tells the listeners. The order matters: ranges are complete only after the last row, and the
// cloud can return only after the clearing.
void Init2DGraph(std::int16_t mode, const TeachTable& table) {
  for (const int graph : k2DRedrawn) ClearGraph(pGraph2D, graph);
  for (const Quantity q : k2DQuantities) StartRange(q);

  const ModeShape& shape = ModeShapeOf(mode);
  for (const int graph : k2DRedrawn) {
    // The exposure strip is not tied to a mode, so its visibility is left as it is.
    if (graph == GRAPH2D_GRAPH2Dexpt) continue;
    SetCtrlAttribute(pGraph2D, graph, Attr::Visible, graph == shape.graph ? 1 : 0);
  }

  std::vector<RowShape> shapes;
  for (std::size_t i = 0; i < RowsDrawn(); ++i) {
    const TeachRow& row = table[i];
    shapes.clear();
    AddShapes2D(mode, row, shapes);
    for (const RowShape& s : shapes) DrawShape(s, i);
    // Runs for every row in the loop, drawn or not: a row that fails the draw test can still widen
    // the scales.
    for (const Quantity q : k2DQuantities) WidenRange(q, ToleranceBoxOf(row, q));
  }

  // The current row may lie outside the table; the strip then shows no exposure window.
  if (tRow < TTABLE_ROWS) {
    const ToleranceBox strip = RawToleranceBoxOf(table[tRow], Quantity::Expt2D);
    // The window spans x from 1 to 100, the same range over which the cloud spreads its records on
    // this strip.
    PlotRectangle(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1.0, strip.lower, 100.0, strip.upper,
                  kExposureWindowFrame, kExposureWindowFill);
  }

  for (const Quantity q : k2DQuantities) CapRange(q);
  // Comes after the capping, so the listeners find the final ranges, and before the refresh of the
  // graphs.
  TellViewRedrawn(TeachView::View2D);
  for (const int graph : k2DRedrawn) RefreshGraph(pGraph2D, graph);
  PlaceSpectrumCursor1();
  // Must follow the visibility settings above, because the cloud is drawn only in graphs that are
  // shown. Being last also adds its points after the shapes.
  RestoreCloudPlots(mode);
}

void Init3DGraph(std::int16_t mode, const TeachTable& table) {
  for (const GraphPair& g : k3DGraphs) ClearGraph(pGraph3D, g.graph);
  for (const Quantity q : k3DQuantities) StartRange(q);
  // Has to run before the cloud is restored, since the cloud goes only on visible graphs.
  if (showHideGraph != nullptr) showHideGraph(static_cast<std::uint16_t>(mode));

  std::vector<RowShape> shapes;
  for (std::size_t i = 0; i < RowsDrawn(); ++i) {
    const TeachRow& row = table[i];
    shapes.clear();
    AddShapes3D(row, shapes);
    for (const RowShape& s : shapes) DrawShape(s, i);
    for (const Quantity q : k3DQuantities) WidenRange(q, ToleranceBoxOf(row, q));
  }

  for (const Quantity q : k3DQuantities) CapRange(q);
  TellViewRedrawn(TeachView::View3D);
  for (const GraphPair& g : k3DGraphs) RefreshGraph(pGraph3D, g.graph);
  PlaceSpectrumCursor1();
  RestoreCloudPlots(mode);
}

void InitTeachVectorView(std::int16_t mode, const TeachTable& table) {
  // Everything outside 9 to 13 takes the 2D view, so mode 14 is drawn like mode 8.
  if (Is3DMode(mode)) {
    Init3DGraph(mode, table);
  } else {
    Init2DGraph(mode, table);
  }
}

// Uses the same helpers as the set-up, so it returns the shapes that would be drawn, but plots
// nothing and leaves the scales alone. Empty when the row fails the tests of the mode.
std::vector<RowShape> RowShapesOf(std::int16_t mode, const TeachRow& row) {
  std::vector<RowShape> shapes;
  if (Is3DMode(mode)) {
    AddShapes3D(row, shapes);
  } else {
    AddShapes2D(mode, row, shapes);
  }
  return shapes;
}

void AddViewRedrawnFunction(ViewRedrawnFunction function) {
  // Null is refused here because TellViewRedrawn calls each entry without checking.
  if (function == nullptr) return;
  for (const ViewRedrawnFunction f : viewRedrawn) {
    // Registering a function again changes nothing, so it is called once per redraw, in the order
    // of first registration.
    if (f == function) return;
  }
  viewRedrawn.push_back(function);
}
