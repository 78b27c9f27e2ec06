// Drawing a video frame: the video signal and the sensor's spectrum.

#include "graphs/video_spectrum_plots.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "ui/userint.h"

namespace {

constexpr int kThickLine = 2;
constexpr int kThinLine = 1;
constexpr int kVideoColor = 0xFF0000;
constexpr int kBarColor = 0x00FF00;
constexpr int kLineColor = 0x0000FF;
constexpr int kGraph3DPage = 4;
constexpr double kLastLine = static_cast<double>(SPECTRUM_LINES - 1);
constexpr double kCursorFloor = 2.0;
constexpr int kCursors = 10;
constexpr int kFirstFilterCursor = 3;

// A spectrum line from a record word: the graph has no line outside 0 .. 127,
// so a position beyond it stands at the nearer end.
double LineOf(double line) {
  return std::clamp(line, 0.0, kLastLine);
}

// Leaves refreshing off while the new plots are added, so each caller must finish with
// RefreshGraph.
void StartPlot(int panel, int graph) {
  DeleteGraphPlot(panel, graph, VAL_ALL_PLOTS, Redraw::Delayed);
  SetCtrlAttribute(panel, graph, Attr::RefreshGraph, 0);
}

// Cursors 1 to 10: the spectral maximum and, with a filter on, the filter
// positions of the record.
void PlaceSpectrumCursors(int panel, int graph, double yMin, double yMax) {
  // Integer division drops the tenths, so the cursor stands on a whole line: 405 gives 40.
  const double fx = LineOf(raw.freq / 10);
  double am = raw.ampl;
  // An amplitude above the axis is lowered to the whole number below its top, so 900 on an axis
  // ending at 812.6 stands at 812.
  if (am > yMax) am = std::trunc(yMax);
  if (am < yMin) am = yMin;

  const std::uint16_t type = ppset->Fir_Filter_Type;
  const double position0 = LineOf(raw.positions[0]);
  if (type == 0) {
    // Without a filter, the eight filter cursors gather at the foot of the maximum.
    for (int c = kFirstFilterCursor; c <= kCursors; ++c) {
      SetGraphCursor(panel, graph, c, fx, kCursorFloor);
    }
    SetGraphCursor(panel, graph, 1, fx, kCursorFloor);
    SetGraphCursor(panel, graph, 2, fx, am);
    return;
  }
  // Limited to the eight positions the record holds, so a larger setting cannot index past them.
  // With 3 points, cursors 3 to 5 take positions 0 to 2 and cursors 6 to 10 wait at the maximum's
  // line.
  const std::size_t points = std::min<std::size_t>(pset0.Fir_Filter_Npoint, RAW_SPECTRUM_POSITIONS);
  for (int c = kFirstFilterCursor; c <= kCursors; ++c) {
    const std::size_t k = static_cast<std::size_t>(c - kFirstFilterCursor);
    SetGraphCursor(panel, graph, c, k < points ? LineOf(raw.positions[k]) : fx, kCursorFloor);
  }
  switch (type) {
    case 1:
      SetGraphCursor(panel, graph, 1, fx, kCursorFloor);
      // Type 1 puts cursor 2 at the top of the axis over the first filter position; type 2 uses
      // the same line but the height of the amplitude.
      SetGraphCursor(panel, graph, 2, position0, yMax);
      break;
    case 2:
      SetGraphCursor(panel, graph, 1, fx, kCursorFloor);
      SetGraphCursor(panel, graph, 2, position0, am);
      break;
    case 3:
      SetGraphCursor(panel, graph, 1, fx, kCursorFloor);
      SetGraphCursor(panel, graph, 2, fx, am);
      break;
    default:
      break;  // cursors 1 and 2 stay where they are
  }
}

}  // namespace

VideoXRange VideoXAxisRange() {
  const double last = (*xARRAY)[VIDEO_SAMPLES - 1];
  // std::max would hand a NaN in its first argument back, hence the separate check. A last
  // position of 128 gives 256, and 512 stays 512.
  return {1.0, std::isfinite(last) ? std::max(last, 256.0) : 256.0};
}

void PlotVIDEO(int, int panel, int graph, std::span<const std::uint16_t, VIDEO_SAMPLES> values) {
  StartPlot(panel, graph);
  const VideoXRange x = VideoXAxisRange();
  SetAxisScalingMode(panel, graph, Axis::X, AxisScaling::Manual, x.min, x.max);
  std::array<double, VIDEO_SAMPLES> y{};
  std::copy(values.begin(), values.end(), y.begin());
  PlotXY(panel, graph, *xARRAY, y, kVideoColor, PlotStyle::Line, kThickLine);
  RefreshGraph(panel, graph);
}

void PlotSPECTRA(int page, int panel, int graph, std::span<std::uint16_t> spectrum) {
  StartPlot(panel, graph);
  SetAxisScalingMode(panel, graph, Axis::X, AxisScaling::Manual, 0.0, kLastLine);
  int thickness = kThickLine;
  if (page == kGraph3DPage) {
    SetAxisScalingMode(panel, graph, Axis::Y, AxisScaling::AutoScale, 0.0, 0.0);
    thickness = kThinLine;
  }
  // Line 0 is the mean intensity, not a frequency: it is always shown as 0.
  spectrumSI[0] = 0;
  // Cleared before the copy below, so neither the plots nor an auto-scaled y axis take in the
  // value. The caller's own buffer is changed.
  if (!spectrum.empty()) spectrum[0] = 0;

  std::array<double, SPECTRUM_LINES> y{};
  // A shorter spectrum leaves the remaining lines at 0; a longer one is cut off.
  const std::size_t n = std::min(spectrum.size(), SPECTRUM_LINES);
  std::copy_n(spectrum.begin(), n, y.begin());
  PlotY(panel, graph, y, kBarColor, PlotStyle::VerticalBar, 1);
  PlotY(panel, graph, y, kLineColor, PlotStyle::Line, thickness);

  AxisScaling mode = AxisScaling::Manual;
  double yMin = 0.0;
  double yMax = 0.0;
  // Read after plotting, because on the 3D view the limits follow from the data, and the cursor
  // heights depend on them.
  GetAxisScalingMode(panel, graph, Axis::Y, &mode, &yMin, &yMax);
  PlaceSpectrumCursors(panel, graph, yMin, yMax);
  RefreshGraph(panel, graph);
}
