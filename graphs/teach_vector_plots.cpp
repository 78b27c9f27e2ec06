// Live cursors and axis scaling of the teach-vector views.

#include "graphs/teach_vector_plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "graphs/scale_ranges.h"
#include "graphs/teach_vector_graphs.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr double kFullFreq = 127.0;
constexpr double kFullFeature = 1024.0;
constexpr double kFullExposure2D = 50.0;
// The fixed x of both cursors on the exposure strip, where only y carries a value; it lies inside
// the window rectangle, which spans x 1 to 100.
constexpr double kExposureCursorX = 50.0;

struct Range {
  double min;
  double max;
};

// The teach vectors' range of a quantity, and the range of the full view.
Range ScaleOf(Quantity q) {
  switch (q) {
    case Quantity::Freq:
      return {static_cast<double>(XSCALEmin), static_cast<double>(XSCALEmax)};
    case Quantity::Ampl:
      return {static_cast<double>(YSCALEmin), static_cast<double>(YSCALEmax)};
    case Quantity::Area:
      return {static_cast<double>(ZSCALEmin), static_cast<double>(ZSCALEmax)};
    case Quantity::Vlen:
      return {static_cast<double>(ZZSCALEmin), static_cast<double>(ZZSCALEmax)};
    case Quantity::Expt3D:
      return {static_cast<double>(ZZZSCALEmin), static_cast<double>(ZZZSCALEmax)};
    case Quantity::Expt2D:
      break;
  }
  // Expt2D leaves the switch to reach this return; its limits are already in milliseconds, so they
  // need no cast.
  return {TSCALEmin, TSCALEmax};
}

double FullOf(Quantity q) {
  if (q == Quantity::Freq) return kFullFreq;
  if (q == Quantity::Expt2D) return kFullExposure2D;
  return kFullFeature;
}

// The live values of one record, by quantity.
struct LivePoint {
  double freq, ampl, area, vlen, expt;
  // Returns a reference, so the hold loops can write a value back through the same lookup. Both
  // exposure quantities share expt; whoever fills the point chooses its unit, milliseconds for the
  // 2D view and teach-table units for the 3D view.
  double& operator[](Quantity q) {
    switch (q) {
      case Quantity::Freq:
        return freq;
      case Quantity::Ampl:
        return ampl;
      case Quantity::Area:
        return area;
      case Quantity::Vlen:
        return vlen;
      case Quantity::Expt2D:
      case Quantity::Expt3D:
        break;
    }
    return expt;
  }
};

void SetAxes(int panel, const GraphPair& g, AxisSpan x, AxisSpan y) {
  SetAxisScalingMode(panel, g.graph, Axis::X, AxisScaling::Manual, x.min, x.max);
  SetAxisScalingMode(panel, g.graph, Axis::Y, AxisScaling::Manual, y.min, y.max);
  SetCtrlAttribute(panel, g.graph, Attr::XLabelGain, g.x == Quantity::Freq ? kFreqLabelGain : 1.0);
}

// A single vector value of 40 gives an axis from 39 to 41; a FREQ range with min above max gives 0
// to 127.
AxisSpan TeachAxis(Quantity q) {
  const Range r = ScaleOf(q);
  return ShownAxisRange(r.min, r.max, FullOf(q));
}

// Moves cursor 1 only and draws the values as they are, so the point must already have been held
// in the ranges.
void PlaceCursors(int panel, std::span<const GraphPair> graphs, LivePoint& p) {
  for (const GraphPair& g : graphs) SetGraphCursor(panel, g.graph, 1, p[g.x], p[g.y]);
}

// The 2D view's axes by SWscale2D, with the live point held in them.
void Scale2D(LivePoint& p) {
  int scaleToVectors = 0;
  GetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, scaleToVectors);
  constexpr std::array<Quantity, 5> kLive = {Quantity::Freq, Quantity::Ampl, Quantity::Area,
                                             Quantity::Vlen, Quantity::Expt2D};
  if (scaleToVectors == 1) {
    for (const GraphPair& g : k2DGraphs) SetAxes(pGraph2D, g, TeachAxis(g.x), TeachAxis(g.y));
    // A millisecond of margin around the exposure range, within 0 .. 50.
    const AxisSpan e = ShownAxisRange(std::max(TSCALEmin - 1.0, 0.0),
                                      std::min(TSCALEmax + 1.0, kFullExposure2D), kFullExposure2D);
    // Exposures from 0.4 to 2.0 give an axis from 0 to 3. A range from 60 to 70 turns into 59 to
    // 50, min above max, and ShownAxisRange falls back to 0 to 50.
    SetAxisScalingMode(pGraph2D, GRAPH2D_GRAPH2Dexpt, Axis::Y, AxisScaling::Manual, e.min, e.max);
    // Held in the vectors' own range, not the widened axis: with the single value 40, the point
    // stands at 40 in the middle of 39 to 41.
    for (const Quantity q : kLive) p[q] = HoldInRange(p[q], ScaleOf(q).min, ScaleOf(q).max);
  } else {
    for (const GraphPair& g : k2DGraphs) {
      SetAxes(pGraph2D, g, {0.0, FullOf(g.x)}, {0.0, FullOf(g.y)});
    }
    SetAxisScalingMode(pGraph2D, GRAPH2D_GRAPH2Dexpt, Axis::Y, AxisScaling::Manual, 0.0,
                       kFullExposure2D);
    for (const Quantity q : kLive) p[q] = HoldInRange(p[q], 0.0, FullOf(q));
  }
}

// The exposure window of the vector hit on the exposure strip, with cursor 2
// at the vector's exposure time.
void DrawHitWindow(std::uint16_t hit) {
  // A hit outside the table (a damaged record) has no window to show.
  if (hit >= TTABLE_USED_ROWS) return;
  // The hit counts rows from 0 and indexes the table of the set on screen; the check above keeps
  // the index inside it.
  const TeachRow& row = (paraSet == 0 ? ttable0 : ttable1)[hit];
  // EXPT counts hundredths of a millisecond: 1234 with a tolerance of 200 gives 12.34 and a window
  // from 10.34 to 14.34. The bounds are cut to the strip, so 49 with a tolerance of 2 ends at 50.
  const double centre = row[EXPT] / 100.0;
  const double tolerance = row[EXPT_TOL] / 100.0;
  const double lower = std::max(centre - tolerance, 0.0);
  const double upper = std::min(centre + tolerance, kFullExposure2D);
  // The previous window goes first, with its redraw delayed and refreshing off; PlotGRAPH2D
  // refreshes the strip once at the end, when window and cursors are in place.
  DeleteGraphPlot(pGraph2D, GRAPH2D_GRAPH2Dexpt, VAL_ALL_PLOTS, Redraw::Delayed);
  SetCtrlAttribute(pGraph2D, GRAPH2D_GRAPH2Dexpt, Attr::RefreshGraph, 0);
  PlotRectangle(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1.0, lower, 100.0, upper, kExposureWindowFrame,
                kExposureWindowFill);
  SetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 2, kExposureCursorX,
                 std::min(centre, kFullExposure2D));
}

// The last live point of the 2D view, in record units, for a rescale.
std::optional<LivePoint> last2D;

LivePoint From2DWords(double freq, double area, double ampl, double vlen, double exposure) {
  return {freq / 10.0, ampl, area, vlen, exposure / 1000.0};
}

// Takes a copy because Scale2D overwrites the point with held values. last2D thus keeps the values
// as received, and switching from the vector ranges to the full ranges shows them again instead of
// the narrowed ones.
void Place2D(LivePoint p) {
  Scale2D(p);
  PlaceCursors(pGraph2D, k2DGraphs, p);
  SetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1, kExposureCursorX, p.expt);
}

}  // namespace

AxisSpan ShownAxisRange(double min, double max, double fullMax) {
  // The finite check has to be explicit: a NaN compares false with everything, so min > max alone
  // would let it through to the axis.
  if (!std::isfinite(min) || !std::isfinite(max) || min > max) return {0.0, fullMax};
  if (min == max) return {min - 1.0, max + 1.0};
  return {min, max};
}

double HoldInRange(double value, double min, double max) {
  // Both comparisons below are false for a NaN, which would otherwise be returned unchanged.
  if (std::isnan(value)) return min;
  if (value > max) value = max;
  if (value < min) value = min;
  return value;
}

void PlotGRAPH2D(std::uint16_t freq, std::uint16_t area, std::uint16_t ampl, std::uint16_t vlen,
                 std::uint16_t exposure) {
  const LivePoint p = From2DWords(freq, area, ampl, vlen, exposure);
  last2D = p;
  Place2D(p);
  // The hit is read from raw, not from the arguments, so raw must hold the same record the five
  // words came from.
  if (raw.hitVector != NO_VECTOR_MATCHED) DrawHitWindow(raw.hitVector);
  RefreshGraph(pGraph2D, GRAPH2D_GRAPH2Dexpt);
}

void RescaleGraph2D() {
  if (last2D) {
    Place2D(*last2D);
  } else {
    // Before the first record only the axes are wanted: Scale2D needs a point to hold, but this
    // one is discarded and no cursor moves.
    LivePoint none{0.0, 0.0, 0.0, 0.0, 0.0};
    Scale2D(none);
  }
}

void PlotGRAPH3D(double freq, double area, double ampl, double vlen, double exposure) {
  // Microseconds over 10 give the unit of EXPT, a hundredth of a millisecond: 12000 becomes 1200.
  LivePoint p{freq / 10.0, ampl, area, vlen, exposure / 10.0};
  for (const GraphPair& g : k3DGraphs) SetAxes(pGraph3D, g, TeachAxis(g.x), TeachAxis(g.y));
  // Expt3D, not Expt2D, makes the hold use the limits in teach-table units, matching the exposure
  // just converted.
  constexpr std::array<Quantity, 5> kLive = {Quantity::Freq, Quantity::Ampl, Quantity::Area,
                                             Quantity::Vlen, Quantity::Expt3D};
  for (const Quantity q : kLive) p[q] = HoldInRange(p[q], ScaleOf(q).min, ScaleOf(q).max);
  PlaceCursors(pGraph3D, k3DGraphs, p);
}
