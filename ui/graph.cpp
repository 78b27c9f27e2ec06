// Graph calls by (panel, control number), passed on to the graph control.

#include "ui/graph.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include "ui/graph_control.h"
#include "ui/qt_bridge.h"

namespace {

// The graph of (panel, control), or the error that says why there is none.
int FindGraph(int panel, int control, GraphControl*& graph) {
  // Callers pass a null pointer in and use it only after a result that is not negative, so the
  // graph pointer is valid past their check. The error code is worked out from the panel alone,
  // once the lookup has failed.
  graph = CtrlAs<GraphControl>(panel, control);
  return graph != nullptr ? UIE_NO_ERROR : MissingCtrlError(panel);
}

}  // namespace

// Returns either the lookup's negative error or what the control's plotXY returns, a handle above
// 0 or an error of its own. One negative test therefore covers both for the caller.
int PlotY(int panel, int control, std::span<const double> y, int color, PlotStyle style,
          int thickness) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  // The empty x span tells the control to plot against the index: y values 5, 7, 9 land at x 0, 1,
  // 2.
  return g->plotXY({}, y, color, style, thickness);
}

int PlotXY(int panel, int control, std::span<const double> x, std::span<const double> y, int color,
           PlotStyle style, int thickness) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  // An empty x would mean "against the index" to the control; here it is a mismatch.
  if (x.size() != y.size()) return UIE_BAD_VALUE;
  // Two empty spans pass the length check too, and go on as a plot without values.
  return g->plotXY(x, y, color, style, thickness);
}

int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2,
                  int frameColor, int fillColor) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->plotRectangle(x1, y1, x2, y2, frameColor, fillColor);
}

int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int frameColor,
            int fillColor) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->plotArc(x1, y1, x2, y2, frameColor, fillColor);
}

int PlotPoint(int panel, int control, double x, double y, int color) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->plotPoint(x, y, color);
}

int PlotPointSet(int panel, int control, std::span<const double> x, std::span<const double> y,
                 std::span<const int> colors, std::span<const std::uint8_t> opacities) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  // Unlike in PlotXY, the lengths are not compared here: the four spans go on as they came, and
  // the control's result is returned.
  return g->plotPointSet(x, y, colors, opacities);
}

// A handle the graph does not hold is an answer, not an error: held becomes false and the result
// is UIE_NO_ERROR. On a negative result held is left as it was.
int GraphHasPlot(int panel, int control, int plotHandle, bool* held) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  if (held != nullptr) *held = g->hasPlot(plotHandle);
  return UIE_NO_ERROR;
}

int DeleteGraphPlot(int panel, int control, int plotHandle, Redraw redraw) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->deletePlot(plotHandle, redraw);
}

int RefreshGraph(int panel, int control) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  g->refreshGraph();
  return UIE_NO_ERROR;
}

int GetNumGraphPlots(int panel, int control, int* count) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  if (count != nullptr) *count = g->plotCount();
  return UIE_NO_ERROR;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->setCursor(cursor, x, y);
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  // The position is read into locals first, so x and y stay untouched when the cursor number is
  // refused, and a caller who wants one coordinate can pass null for the other.
  double cx = 0.0;
  double cy = 0.0;
  const int r = g->getCursor(cursor, cx, cy);
  if (r < 0) return r;
  if (x != nullptr) *x = cx;
  if (y != nullptr) *y = cy;
  return UIE_NO_ERROR;
}

int SetAxisScalingMode(int panel, int control, Axis axis, AxisScaling mode, double min,
                       double max) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  return g->setAxisScaling(axis, mode, min, max);
}

int GetAxisScalingMode(int panel, int control, Axis axis, AxisScaling* mode, double* min,
                       double* max) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  AxisScaling m = AxisScaling::Manual;
  double lo = 0.0;
  double hi = 0.0;
  // As in GetGraphCursor, the caller's variables are written only after the control has answered
  // without error; each of the three pointers may be null.
  const int r = g->getAxisScaling(axis, m, lo, hi);
  if (r < 0) return r;
  if (mode != nullptr) *mode = m;
  if (min != nullptr) *min = lo;
  if (max != nullptr) *max = hi;
  return UIE_NO_ERROR;
}

int GetGraphPlots(int panel, int control, std::vector<GraphPlotData>& plots) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  // Replaces whatever the vector held; after a failed lookup the old contents remain.
  plots = g->shownPlotData();
  return UIE_NO_ERROR;
}

int GetGraphPicture(int panel, int control, std::string& png) {
  GraphControl* g = nullptr;
  if (const int r = FindGraph(panel, control, g); r < 0) return r;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // grab() renders the widget into a pixmap at the call, and the buffer collects the encoded file
  // in bytes. If encoding fails, png keeps its old contents.
  if (!g->grab().toImage().save(&buffer, "PNG")) return UIE_BAD_VALUE;
  // The length is given explicitly because PNG data contains zero bytes, at which a plain C string
  // copy would stop.
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return UIE_NO_ERROR;
}
