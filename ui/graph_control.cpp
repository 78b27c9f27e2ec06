// The graph control: plot records, axes, cursors, painting and cursor dragging.

#include "ui/graph_control.h"

#include <QDynamicPropertyChangeEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "ui/events.h"
#include "ui/graph_clip.h"
#include "ui/qt_bridge.h"

namespace {

// Drawing is cut this far outside the plot area: beyond the widest pen, inside any
// coordinate range the rasteriser handles.
constexpr double kClipMargin = 16.0;
// A shape whose box has an edge this far out or farther, in pixels from the widget's origin, is
// not handed to drawEllipse but drawn as a polygon cut to the plot.
constexpr double kDirectEllipseLimit = 1e5;
// Used twice in cursorAt: as the greatest distance from a cursor line that still grabs it, and as
// the strip around the plot area in which a press still counts.
constexpr double kGrabPixels = 5.0;
// plotXY clamps to this. A pen of 16 pixels reaches 8 to each side, well within kClipMargin, so
// the cut ends of a wide line stay out of sight.
constexpr int kMaxThickness = 16;
constexpr int kEllipseVertices = 256;
// Wide lines are stroked a few points at a time: the rasteriser fills one long
// zigzag outline several times slower than many short ones.
constexpr qsizetype kChunk = 8;
// A swept line of width w is drawn w times w times, so the cost grows with the square: 4 passes
// for a width of two, 9 for three.
constexpr int kMaxSweptThickness = 3;
// How far a text's glyphs may reach beyond the box it is laid out in.
constexpr int kTextBleed = 3;

// Transparent passes this test, so code that draws such a colour has to look for VAL_TRANSPARENT
// before turning the value into a QColor.
bool ValidColor(int c) {
  return (c >= 0 && c <= 0xFFFFFF) || c == VAL_TRANSPARENT;
}
bool Finite(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}
int AxisIndex(Axis a) {
  return a == Axis::X ? 0 : 1;
}

// The auto-scale range of the plots' data on one axis (0: x, 1: y), or
// fallback when no plot has a finite value.
AxisRange AutoRange(const GraphControl::PlotList& plots, int axis, AxisRange fallback) {
  // The range starts inside out, so the first extent replaces both ends, and if no plot has one lo
  // stays above hi and the fallback is returned. Extents of 3 to 7 and 5 to 11 join to 3 to 11;
  // the span of 8 gives a step of 2, and the axis shows 2 to 12.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const auto& p : plots) {
    if (!p->hasExtent) continue;
    const AxisRange& e = axis == 0 ? p->xExtent : p->yExtent;
    lo = std::min(lo, e.min);
    hi = std::max(hi, e.max);
  }
  return lo <= hi ? AutoScaleRange(lo, hi) : fallback;
}

// Plots that draw the same, whatever their handles.
bool SameLook(const GraphControl::PlotList& a, const GraphControl::PlotList& b) {
  // The order counts, because later plots are painted over earlier ones, and lists of different
  // length are never equal. Two entries pointing to the same plot match without comparing data.
  // Otherwise the values are compared one by one, so a NaN in the data makes two copies of a
  // series count as different.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
    return p == q ||
           (p->shape == q->shape && p->style == q->style && p->color == q->color &&
            p->fillColor == q->fillColor && p->thickness == q->thickness && p->x == q->x &&
            p->y == q->y && p->colors == q->colors && p->opacities == q->opacities);
  });
}

// Axis units to pixels of a layout: x rises to the right, y upwards.
struct Mapping {
  AxisMap x, y;
  // The negative height turns the y axis over. With the plot's bottom at pixel 200, a height of
  // 180 and a range of 0 to 10, the value 5 lands at 200 - 5 * 18 = 110.
  explicit Mapping(const GraphControl::Layout& l)
      : x(l.x, l.plot.left(), l.plot.width()), y(l.y, l.plot.bottom(), -l.plot.height()) {}
  // A point with a value left out maps to NaN, which the drawing skips.
  QPointF map(double vx, double vy) const {
    // Infinities have to be caught before toPixel, which would clamp them to the axis limit and so
    // turn them into far-off but drawable points.
    if (!std::isfinite(vx) || !std::isfinite(vy)) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      return {nan, nan};
    }
    return {x.toPixel(vx), y.toPixel(vy)};
  }
};

// The pixels a cursor's two lines and its box may cover, within the plot area.
QRegion CursorStrips(const GraphControl::Layout& l, const GraphControl::Cursor& c) {
  const Mapping m(l);
  const QRect area = l.plot.toAlignedRect();
  // The clamp comes before the casts to int below, since converting a double as large as 1e300 is
  // undefined. A strip that far out disappears when it is intersected with the plot area. The
  // rounding matches drawCursors: a cursor at 120.4 gives a strip over pixels 116 to 124, and its
  // box is drawn from 117.5 to 123.5.
  const double x = std::round(std::clamp(m.x.toPixel(c.x), -1e6, 1e6));
  const double y = std::round(std::clamp(m.y.toPixel(c.y), -1e6, 1e6));
  constexpr int kReach = 4;  // the box reaches 3 pixels around the crossing, one more for rounding
  QRegion strips(QRect(static_cast<int>(x) - kReach, area.top(), 2 * kReach + 1, area.height()));
  strips += QRect(area.left(), static_cast<int>(y) - kReach, area.width(), 2 * kReach + 1);
  return strips & area;
}

PixelPoint ToPixelPoint(QPointF p) {
  return {p.x(), p.y()};
}
QPointF ToQPointF(PixelPoint p) {
  return {p.x, p.y};
}
PixelBox ToPixelBox(const QRectF& r) {
  return {r.left(), r.top(), r.right(), r.bottom()};
}

// Flat caps end a line at its end points, and a cosmetic pen keeps its width in pixels under any
// painter transform.
QPen CosmeticPen(const QColor& c, double width = 1.0, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, width, style, Qt::FlatCap, Qt::RoundJoin);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

GraphControl::GraphControl(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background before painting, so paintEvent has to fill everything it is
  // asked to repaint. The call is qualified because this class has a setAttribute of its own that
  // hides the one of QWidget.
  QWidget::setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(40, 30);
}

GraphControl::~GraphControl() = default;

// ---------------------------------------------------------------------------
// Attributes and the properties of the user-interface file

int GraphControl::setAttribute(Attr attr, const AttrValue& value) {
  // Null when the value holds no string, which the text attributes refuse. In the cases below a
  // return leaves the picture as it is, while a break goes on to the update() at the end and
  // repaints the whole widget. A value is checked before anything is stored, so a refused call
  // changes nothing.
  const std::string* text = std::get_if<std::string>(&value);
  int i = 0;
  double d = 0.0;
  switch (attr) {
    case Attr::XName:
    case Attr::YName:
    case Attr::LabelText: {
      if (text == nullptr) return UIE_BAD_VALUE;
      const QString s = QString::fromStdString(*text);
      QString& target = attr == Attr::XName   ? axes_[0].name
                        : attr == Attr::YName ? axes_[1].name
                                              : title_;
      // What a graph shows already is not painted again: the live loops set
      // their graphs' attributes on every pass.
      if (target == s) return UIE_NO_ERROR;
      target = s;
      // applyProperty has no branch for this name, so storing the property does not lead back into
      // the title.
      if (attr == Attr::LabelText) QWidget::setProperty("labelText", s);
      break;
    }
    // A gain of zero is accepted. MakeTicks then places the ticks by axis units, and every label
    // value becomes zero.
    case Attr::XLabelGain:
      if (!AttrAsDouble(value, d) || !std::isfinite(d)) return UIE_BAD_VALUE;
      if (xLabelGain_ == d) return UIE_NO_ERROR;
      xLabelGain_ = d;
      break;
    case Attr::PlotBgColor:
    case Attr::GridColor:
    case Attr::FrameColor: {
      if (!AttrAsInt(value, i) || !ValidColor(i)) return UIE_BAD_VALUE;
      int& colour = attr == Attr::PlotBgColor ? plotBgColor_
                    : attr == Attr::GridColor ? gridColor_
                                              : frameColor_;
      if (colour == i) return UIE_NO_ERROR;
      colour = i;
      break;
    }
    case Attr::XGridVisible:
    case Attr::YGridVisible: {
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      bool& grid = attr == Attr::XGridVisible ? xGrid_ : yGrid_;
      if (grid == (i != 0)) return UIE_NO_ERROR;
      grid = i != 0;
      break;
    }
    case Attr::RefreshGraph:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      if ((i != 0) == live_) return UIE_NO_ERROR;
      if (i == 0) {
        // From now on show what is on screen until the next refresh.
        shownPlots_ = plots_;
        // The automatic ranges are frozen together with the plot list. Otherwise plots added later
        // would move the axes under the old picture, because shownRange reads these while the
        // graph is not live.
        shownAuto_ = {modelAutoRange(Axis::X), modelAutoRange(Axis::Y)};
        live_ = false;
        return UIE_NO_ERROR;
      }
      live_ = true;
      // Lets go of the frozen list, and with it of plots deleted in the meantime that only this
      // list kept alive.
      shownPlots_.clear();
      break;
    case Attr::NumCursors:
      if (!AttrAsInt(value, i) || i < 0 || i > kMaxCursors) return UIE_BAD_VALUE;
      if (numCursors_ == i) return UIE_NO_ERROR;
      numCursors_ = i;
      // The active cursor stays at least 1 even with no cursors, so it is then greater than
      // numCursors_, which is what the cursor attributes test for. Going from three cursors to two
      // while the third is active and being dragged makes the second active and ends the drag.
      activeCursor_ = std::clamp(activeCursor_, 1, std::max(1, i));
      if (dragCursor_ > i) dragCursor_ = 0;
      break;
    case Attr::ActiveCursor:
      if (!AttrAsInt(value, i) || i < 1 || i > numCursors_) return UIE_BAD_VALUE;
      activeCursor_ = i;
      return UIE_NO_ERROR;
    case Attr::CursorColor:
      if (!AttrAsInt(value, i) || !ValidColor(i) || activeCursor_ > numCursors_)
        return UIE_BAD_VALUE;
      if (cursors_[activeCursor_ - 1].color == i) return UIE_NO_ERROR;
      cursors_[activeCursor_ - 1].color = i;
      break;
    case Attr::CursorEnabled:
      if (!AttrAsInt(value, i) || activeCursor_ > numCursors_) return UIE_BAD_VALUE;
      // Nothing on the screen shows this flag, so no repaint follows. cursorAt reads it at the
      // next press; a drag already under way goes on.
      cursors_[activeCursor_ - 1].draggable = i != 0;
      return UIE_NO_ERROR;
    default:
      return UIE_BAD_ATTRIBUTE;
  }
  update();
  return UIE_NO_ERROR;
}

int GraphControl::getAttribute(Attr attr, AttrValue& value) const {
  switch (attr) {
    case Attr::XName:
      value = axes_[0].name.toStdString();
      break;
    case Attr::YName:
      value = axes_[1].name.toStdString();
      break;
    case Attr::LabelText:
      value = title_.toStdString();
      break;
    case Attr::XLabelGain:
      value = xLabelGain_;
      break;
    case Attr::PlotBgColor:
      value = plotBgColor_;
      break;
    case Attr::GridColor:
      value = gridColor_;
      break;
    case Attr::FrameColor:
      // A negative frame colour stands for the palette's window colour, so the caller gets the
      // colour that paintEvent really fills the frame with.
      value = frameColor_ >= 0 ? frameColor_ : FromQColor(palette().color(QPalette::Window));
      break;
    case Attr::XGridVisible:
      value = xGrid_ ? 1 : 0;
      break;
    case Attr::YGridVisible:
      value = yGrid_ ? 1 : 0;
      break;
    case Attr::RefreshGraph:
      value = live_ ? 1 : 0;
      break;
    case Attr::NumCursors:
      value = numCursors_;
      break;
    case Attr::ActiveCursor:
      value = activeCursor_;
      break;
    case Attr::CursorColor:
    case Attr::CursorEnabled: {
      if (activeCursor_ > numCursors_) return UIE_BAD_VALUE;
      const Cursor& c = cursors_[activeCursor_ - 1];
      value = attr == Attr::CursorColor ? c.color : (c.draggable ? 1 : 0);
      break;
    }
    default:
      return UIE_BAD_ATTRIBUTE;
  }
  return UIE_NO_ERROR;
}

bool GraphControl::event(QEvent* event) {
  // Qt sends this event after the new value has been stored, so applyProperty can read it back by
  // name.
  if (event->type() == QEvent::DynamicPropertyChange) {
    applyProperty(static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
  }
  return QWidget::event(event);
}

// The user-interface file sets these one by one, in any order: the ranges are
// therefore kept as given and put in order where they are used.
void GraphControl::applyProperty(const QByteArray& name) {
  const QVariant v = property(name.constData());
  bool ok = false;
  if (name == "xName" || name == "yName") {
    axes_[name == "xName" ? 0 : 1].name = v.toString();
  } else if (name == "xMin" || name == "xMax" || name == "yMin" || name == "yMax") {
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return;
    // One end is stored without looking at the other. If a minimum of 20 arrives while the maximum
    // is still the default 10, the range is 20 to 10 for a while, and manualRange reads it as 10
    // to 20. A value that is no finite number has already left the old end in place.
    AxisRange& r = axes_[name.startsWith('x') ? 0 : 1].manual;
    (name.endsWith("Min") ? r.min : r.max) = d;
  } else if (name == "xLabelGain") {
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return;
    xLabelGain_ = d;
  } else if (name == "numCursors") {
    const int n = v.toInt(&ok);
    // A count out of range is brought to the nearest allowed one here, whereas the attribute of
    // the same meaning refuses it with an error.
    if (ok) numCursors_ = std::clamp(n, 0, kMaxCursors);
  } else if (name == "draggableCursors") {
    // The list replaces the earlier setting, so all flags are cleared first: "1, 3" leaves just
    // cursors 1 and 3 draggable. Items that are no number or out of range are passed over. Numbers
    // are checked against kMaxCursors and not the current count, so the list may arrive before the
    // count does.
    for (Cursor& c : cursors_) c.draggable = false;
    const QString list = v.toString();
    for (const QString& item :
         list.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
      const int n = item.toInt(&ok);
      if (ok && n >= 1 && n <= kMaxCursors) cursors_[n - 1].draggable = true;
    }
  } else {
    return;
  }
  update();
}

// ---------------------------------------------------------------------------
// Plots

int GraphControl::addPlot(std::shared_ptr<Plot> plot) {
  // Handles count upwards and are not given out again until the count has passed INT_MAX and
  // started over at 1. INT_MAX is tested before adding one, since signed overflow is undefined.
  int h = nextHandle_;
  while (hasPlot(h)) h = h == INT_MAX ? 1 : h + 1;  // after a wrap, skip handles in use
  nextHandle_ = h == INT_MAX ? 1 : h + 1;
  plot->handle = h;
  plots_.push_back(std::move(plot));
  plotsChanged();
  return h;
}

void GraphControl::plotsChanged(bool repaint) {
  // The ranges are marked stale even when nothing is to be repainted, so the next caller of
  // modelAutoRange gets them for the changed list. A frozen graph is not repainted here because
  // its picture comes from shownPlots_.
  modelAutoDirty_ = true;
  if (live_ && repaint) updatePlotArea();
}

void GraphControl::updatePlotArea() {
  // As long as the axes are where they were when last painted, new plots change nothing outside
  // the plot area and the labels can stay. The inputs record only whether the title and the names
  // are empty, not their wording, so code that changes such a text has to call update() itself.
  if (paintedInputs_ && *paintedInputs_ == layoutInputs()) {
    update(layout().plot.toAlignedRect());
  } else {
    update();
  }
}

bool GraphControl::hasPlot(int handle) const {
  return std::any_of(plots_.begin(), plots_.end(),
                     [handle](const auto& p) { return p->handle == handle; });
}

int GraphControl::plotXY(std::span<const double> x, std::span<const double> y, int color,
                         PlotStyle style, int thickness) {
  // An empty x means that the index of each value serves as its x. Two empty spans are accepted
  // too: the plot gets a handle but has no extent, and drawPlots passes over it.
  if (!x.empty() && x.size() != y.size()) return UIE_BAD_VALUE;
  if (!ValidColor(color)) return UIE_BAD_VALUE;
  if (style != PlotStyle::Line && style != PlotStyle::VerticalBar && style != PlotStyle::Dots &&
      style != PlotStyle::Scatter) {
    return UIE_BAD_VALUE;
  }
  auto plot = std::make_shared<Plot>();
  plot->shape = Shape::Series;
  plot->style = style;
  plot->color = color;
  plot->thickness = std::clamp(thickness, 1, kMaxThickness);
  plot->x.assign(x.begin(), x.end());
  plot->y.assign(y.begin(), y.end());

  double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
  double lastX = -xlo;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double xv = x.empty() ? static_cast<double>(i) : x[i];
    if (std::isfinite(xv)) {
      // MapSeries relies on this flag: its thinning needs the points of a pixel column to follow
      // one another. Equal neighbours are allowed. Missing x values are skipped in the comparison,
      // but an x whose y is missing still counts.
      if (xv < lastX) plot->monotonicX = false;
      lastX = xv;
    }
    // A point with either value missing does not widen the extent, though it stays in the data,
    // where it makes a gap in a line.
    if (!std::isfinite(xv) || !std::isfinite(y[i])) continue;
    xlo = std::min(xlo, ClampAxis(xv));
    xhi = std::max(xhi, ClampAxis(xv));
    ylo = std::min(ylo, ClampAxis(y[i]));
    yhi = std::max(yhi, ClampAxis(y[i]));
  }
  // True only if at least one point was complete, as the limits start inside out. Bars with values
  // from 5 to 8 get a y extent of 0 to 8.
  if (xlo <= xhi) {
    // Bars stand on zero, so auto-scale keeps zero in view.
    if (style == PlotStyle::VerticalBar) ylo = std::min(ylo, 0.0), yhi = std::max(yhi, 0.0);
    plot->hasExtent = true;
    plot->xExtent = {xlo, xhi};
    plot->yExtent = {ylo, yhi};
  }
  return addPlot(std::move(plot));
}

namespace {

bool FiniteCorners(double x1, double y1, double x2, double y2) {
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

void SetCorners(GraphControl::Plot& p, double x1, double y1, double x2, double y2) {
  // The corners keep the order in which they were given and only the extents are sorted;
  // SetUpShape puts the corners in order once they are pixels.
  x1 = ClampAxis(x1), x2 = ClampAxis(x2), y1 = ClampAxis(y1), y2 = ClampAxis(y2);
  p.x = {x1, x2};
  p.y = {y1, y2};
  p.hasExtent = true;
  p.xExtent = {std::min(x1, x2), std::max(x1, x2)};
  p.yExtent = {std::min(y1, y2), std::max(y1, y2)};
}

}  // namespace

int GraphControl::addShape(Shape shape, double x1, double y1, double x2, double y2, int frameColor,
                           int fillColor) {
  // One unusable corner refuses the whole shape, unlike a series, where a missing value only
  // leaves a gap.
  if (!FiniteCorners(x1, y1, x2, y2) || !ValidColor(frameColor) || !ValidColor(fillColor)) {
    return UIE_BAD_VALUE;
  }
  auto plot = std::make_shared<Plot>();
  plot->shape = shape;
  plot->color = frameColor;
  plot->fillColor = fillColor;
  SetCorners(*plot, x1, y1, x2, y2);
  return addPlot(std::move(plot));
}

int GraphControl::plotRectangle(double x1, double y1, double x2, double y2, int frameColor,
                                int fillColor) {
  return addShape(Shape::Rectangle, x1, y1, x2, y2, frameColor, fillColor);
}

int GraphControl::plotArc(double x1, double y1, double x2, double y2, int frameColor,
                          int fillColor) {
  return addShape(Shape::Ellipse, x1, y1, x2, y2, frameColor, fillColor);
}

int GraphControl::plotPoint(double x, double y, int color) {
  if (!std::isfinite(x) || !std::isfinite(y) || !ValidColor(color)) return UIE_BAD_VALUE;
  auto plot = std::make_shared<Plot>();
  plot->shape = Shape::Point;
  plot->color = color;
  // Both corners are the same point, so the extent has no width and auto-scale has to widen it: a
  // lone point at 5 is first given 4.5 to 5.5, which rounds out to 4.4 to 5.6 in steps of 0.2.
  SetCorners(*plot, x, y, x, y);
  return addPlot(std::move(plot));
}

int GraphControl::plotPointSet(std::span<const double> x, std::span<const double> y,
                               std::span<const int> colors,
                               std::span<const std::uint8_t> opacities) {
  // Drawing reads all four arrays with one index, so their lengths must agree. Here x cannot be
  // left out as it can in plotXY.
  if (x.size() != y.size() || colors.size() != y.size() || opacities.size() != y.size()) {
    return UIE_BAD_VALUE;
  }
  // Stricter than ValidColor: transparent is refused because DrawPointSet does not look for it. A
  // mark is hidden by an opacity of 0 instead.
  if (!std::all_of(colors.begin(), colors.end(), [](int c) { return c >= 0 && c <= 0xFFFFFF; })) {
    return UIE_BAD_VALUE;
  }
  auto plot = std::make_shared<Plot>();
  plot->shape = Shape::PointSet;
  plot->style = PlotStyle::Dots;
  plot->x.assign(x.begin(), x.end());
  plot->y.assign(y.begin(), y.end());
  plot->colors.assign(colors.begin(), colors.end());
  plot->opacities.assign(opacities.begin(), opacities.end());
  plot->monotonicX = false;
  double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    xlo = std::min(xlo, ClampAxis(x[i]));
    xhi = std::max(xhi, ClampAxis(x[i]));
    ylo = std::min(ylo, ClampAxis(y[i]));
    yhi = std::max(yhi, ClampAxis(y[i]));
  }
  if (xlo <= xhi) {
    plot->hasExtent = true;
    plot->xExtent = {xlo, xhi};
    plot->yExtent = {ylo, yhi};
  }
  return addPlot(std::move(plot));
}

int GraphControl::deletePlot(int handle, Redraw redraw) {
  if (handle == VAL_ALL_PLOTS) {
    plots_.clear();
  } else {
    const auto it = std::find_if(plots_.begin(), plots_.end(),
                                 [handle](const auto& p) { return p->handle == handle; });
    // An unknown handle changes nothing, while deleting all plots succeeds even when there are
    // none. On a frozen graph a deleted plot stays visible until the next refresh, since
    // shownPlots_ shares ownership of it.
    if (it == plots_.end()) return UIE_BAD_VALUE;
    plots_.erase(it);
  }
  plotsChanged(redraw == Redraw::Immediate);
  return UIE_NO_ERROR;
}

void GraphControl::refreshGraph() {
  if (!live_) {
    // Only a frozen graph has something to take over; a live one is simply repainted. The ranges
    // are compared as well as the plots, because the axes can differ although the plots look
    // alike.
    const std::array<AxisRange, 2> autoRanges = {modelAutoRange(Axis::X), modelAutoRange(Axis::Y)};
    // A refresh that shows what is shown already (the live loops replot the
    // same shapes pass after pass) paints nothing.
    const bool same = autoRanges == shownAuto_ && SameLook(plots_, shownPlots_);
    // The new list is taken over even if it looks the same, so that the shown plots carry the
    // current handles and the replaced ones can be freed.
    shownPlots_ = plots_;
    shownAuto_ = autoRanges;
    if (same) return;
  }
  updatePlotArea();
}

std::vector<GraphPlotData> GraphControl::shownPlotData() const {
  std::vector<GraphPlotData> out;
  out.reserve(shownPlots().size());
  for (const auto& p : shownPlots()) {
    GraphPlotData d;
    d.handle = p->handle;
    d.shape = p->shape == Shape::Rectangle  ? PlotShape::Rectangle
              : p->shape == Shape::Ellipse  ? PlotShape::Ellipse
              : p->shape == Shape::Point    ? PlotShape::Point
              : p->shape == Shape::PointSet ? PlotShape::PointSet
                                            : PlotShape::Series;
    d.style = p->style;
    d.color = p->color;
    d.fillColor = p->fillColor;
    d.thickness = p->thickness;
    d.x = p->x;
    d.y = p->y;
    d.colors = p->colors;
    d.opacities = p->opacities;
    out.push_back(std::move(d));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Cursors and axes

int GraphControl::setCursor(int cursor, double x, double y) {
  if (cursor < 1 || cursor > numCursors_) return UIE_BAD_INDEX;
  if (!std::isfinite(x) || !std::isfinite(y)) return UIE_BAD_VALUE;
  Cursor& c = cursors_[cursor - 1];
  // Compared after clamping, because the stored position is clamped: setting the same far-off
  // value twice repaints nothing the second time.
  if (c.x == ClampAxis(x) && c.y == ClampAxis(y)) return UIE_NO_ERROR;
  // If the axes have moved since they were painted, strips worked out from the new layout would
  // miss the old lines on the screen, so everything is repainted.
  if (!paintedInputs_ || *paintedInputs_ != layoutInputs()) {
    c.x = ClampAxis(x);
    c.y = ClampAxis(y);
    update();
    return UIE_NO_ERROR;
  }
  // The axes stay: only the strips of the cursor's lines, where it was and
  // where it goes, are painted again.
  const Layout l = layout();
  // The old strips have to be taken before the position changes, or the lines at the old place
  // would stay on the screen.
  QRegion dirty = CursorStrips(l, c);
  c.x = ClampAxis(x);
  c.y = ClampAxis(y);
  dirty += CursorStrips(l, c);
  update(dirty);
  return UIE_NO_ERROR;
}

int GraphControl::getCursor(int cursor, double& x, double& y) const {
  if (cursor < 1 || cursor > numCursors_) return UIE_BAD_INDEX;
  x = cursors_[cursor - 1].x;
  y = cursors_[cursor - 1].y;
  return UIE_NO_ERROR;
}

int GraphControl::setAxisScaling(Axis axis, AxisScaling mode, double min, double max) {
  AxisState& a = axes_[AxisIndex(axis)];
  const int i = AxisIndex(axis);
  if (mode == AxisScaling::Manual) {
    if (!std::isfinite(min) || !std::isfinite(max)) return UIE_BAD_VALUE;
    const AxisRange range = NormalizedRange(min, max);
    if (a.mode == AxisScaling::Manual && a.manual == range) return UIE_NO_ERROR;
    a.manual = range;
  } else if (mode == AxisScaling::AutoScale) {
    if (a.mode == AxisScaling::AutoScale) return UIE_NO_ERROR;
    if (a.mode == AxisScaling::Manual) {
      // Without data the axis keeps what it showed.
      const AxisRange shown = manualRange(axis);
      // This range becomes the fallback of AutoRange, and the stale flag makes the next query work
      // the ranges out again from the plots. With no plots, an axis fixed at 0 to 50 therefore
      // stays at 0 to 50. shownAuto_ gets the same treatment for a frozen graph.
      modelAuto_[i] = shown;
      modelAutoDirty_ = true;
      shownAuto_[i] = AutoRange(shownPlots_, i, shown);
    }
  } else {
    return UIE_BAD_VALUE;
  }
  // The mode has to be set before updatePlotArea, which compares layout inputs that depend on it
  // through shownRange.
  a.mode = mode;
  updatePlotArea();
  return UIE_NO_ERROR;
}

int GraphControl::getAxisScaling(Axis axis, AxisScaling& mode, double& min, double& max) const {
  mode = axes_[AxisIndex(axis)].mode;
  // An automatic axis is answered for the plots as they are now. While the graph is frozen this
  // can differ from the range on the screen, which shownRange gives.
  const AxisRange r = mode == AxisScaling::Manual ? manualRange(axis) : modelAutoRange(axis);
  min = r.min;
  max = r.max;
  return UIE_NO_ERROR;
}

AxisRange GraphControl::manualRange(Axis axis) const {
  const AxisRange& r = axes_[AxisIndex(axis)].manual;
  return NormalizedRange(r.min, r.max);
}

AxisRange GraphControl::modelAutoRange(Axis axis) const {
  if (modelAutoDirty_) {
    // One flag covers both axes, so both are worked out together. The previous range is passed as
    // the fallback, so an axis keeps its last range when the final plot with data is deleted.
    for (int i = 0; i < 2; ++i) modelAuto_[i] = AutoRange(plots_, i, modelAuto_[i]);
    modelAutoDirty_ = false;
  }
  return modelAuto_[AxisIndex(axis)];
}

AxisRange GraphControl::shownRange(Axis axis) const {
  // A manual range takes effect at once even on a frozen graph; only automatic ranges wait for the
  // refresh.
  if (axes_[AxisIndex(axis)].mode == AxisScaling::Manual) return manualRange(axis);
  return live_ ? modelAutoRange(axis) : shownAuto_[AxisIndex(axis)];
}

// ---------------------------------------------------------------------------
// Layout and mapping

GraphControl::LayoutInputs GraphControl::layoutInputs() const {
  // Whatever changes the layout has to be listed here. layout() would otherwise return an old one
  // from its cache, and updatePlotArea would repaint too little.
  return {size(),
          font(),
          shownRange(Axis::X),
          shownRange(Axis::Y),
          xLabelGain_,
          !title_.isEmpty(),
          !axes_[0].name.isEmpty(),
          !axes_[1].name.isEmpty()};
}

GraphControl::Layout GraphControl::layout() const {
  // Measuring the tick labels is most of the work: the layout is made again
  // only when what it is made from has changed.
  LayoutInputs inputs = layoutInputs();
  // The cache holds just the latest layout. It is returned by value, so a caller's copy stays as
  // it was when a later call replaces the cached one.
  if (layoutCache_ && layoutCache_->first == inputs) return layoutCache_->second;
  Layout l = MakeGraphLayout(inputs);
  layoutCache_.emplace(std::move(inputs), l);
  return l;
}

QRectF GraphControl::plotArea() const {
  return layout().plot;
}

QPointF GraphControl::toPixel(double x, double y) const {
  return Mapping(layout()).map(x, y);
}

QPointF GraphControl::toAxis(QPointF pixel) const {
  return toAxis(layout(), pixel);
}

QPointF GraphControl::toAxis(const Layout& l, QPointF pixel) {
  const Mapping m(l);
  // The result is not limited to the axis range. With the plot's left edge at 50, a width of 200
  // and a range of 0 to 10, pixel 100 gives 2.5 and pixel 30 gives -1; dragTo does its own
  // clamping.
  return {m.x.toAxis(pixel.x()), m.y.toAxis(pixel.y())};
}

QStringList GraphControl::tickLabels(Axis axis) const {
  const Layout l = layout();
  const AxisTicks& t = axis == Axis::X ? l.xTicks : l.yTicks;
  QStringList labels;
  if (!(axis == Axis::X ? l.xLabels : l.yLabels)) return labels;
  for (int i = 0; i < t.count; ++i) labels << TickText(t, i);
  return labels;
}

std::vector<GraphControl::TextBox> GraphControl::textBoxes() const {
  const Layout l = layout();
  // The boxes come from the same functions and label flags as in drawAxes, and the title is
  // measured in bold as it is drawn there, so the result matches the painted texts.
  const QFontMetricsF fm(l.font);
  std::vector<TextBox> boxes;
  for (int i = 0; l.xLabels && i < l.xTicks.count; ++i) {
    boxes.push_back({TextKind::XTick, TickText(l.xTicks, i), XTickLabelBox(l, fm, i)});
  }
  for (int i = 0; l.yLabels && i < l.yTicks.count; ++i) {
    boxes.push_back({TextKind::YTick, TickText(l.yTicks, i), YTickLabelBox(l, fm, i)});
  }
  if (!axes_[0].name.isEmpty()) {
    boxes.push_back({TextKind::XName, axes_[0].name, XNameBox(l, fm, axes_[0].name, width())});
  }
  if (!axes_[1].name.isEmpty()) {
    boxes.push_back({TextKind::YName, axes_[1].name, YNameBox(l, fm, axes_[1].name, height())});
  }
  if (!title_.isEmpty()) {
    QFont bold = l.font;
    bold.setBold(true);
    boxes.push_back({TextKind::Title, title_, TitleBox(l, QFontMetricsF(bold), title_, width())});
  }
  return boxes;
}

QFont GraphControl::labelFont() const {
  return layout().font;
}

// ---------------------------------------------------------------------------
// Painting

void GraphControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const LayoutInputs inputs = layoutInputs();
  const Layout l = layout();
  if (event->region().contains(rect())) {
    paintedInputs_ = inputs;
  } else if (paintedInputs_ != inputs) {
    // Only a part is painted but the axes have changed since: all of it follows.
    paintedInputs_.reset();
    update();
  }
  // Covers the whole widget because Qt has not cleared it; the paint event's clip limits the work
  // to the part being repainted.
  painter.fillRect(rect(),
                   frameColor_ >= 0 ? ToQColor(frameColor_) : palette().color(QPalette::Window));
  // Set after the frame is filled, so that the background stays solid and the rest is blended over
  // it at half strength. It comes before save(), so it also holds for the axes drawn after
  // restore().
  if (!isEnabled()) painter.setOpacity(0.5);
  if (plotBgColor_ != VAL_TRANSPARENT) painter.fillRect(l.plot, ToQColor(plotBgColor_));

  // The clip applies to grid, plots and cursors, drawn in this order so that the cursors lie on
  // top. It has to be gone again before drawAxes, whose ticks and texts lie outside the plot area.
  painter.save();
  painter.setClipRect(l.plot);
  painter.setPen(CosmeticPen(ToQColor(gridColor_), 1.0, Qt::DotLine));
  if (xGrid_) {
    for (int i = 0; i < l.xTicks.count; ++i) {
      const double x = XTickPixel(l, i);
      painter.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
    }
  }
  if (yGrid_) {
    for (int i = 0; i < l.yTicks.count; ++i) {
      const double y = YTickPixel(l, i);
      painter.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
    }
  }
  drawPlots(painter, l);
  drawCursors(painter, l);
  painter.restore();
  drawAxes(painter, l, event->rect());
}

namespace {

using Plot = GraphControl::Plot;

// The box between a shape's two corners in pixels, with the shape's frame and
// fill set on the painter.
QRectF SetUpShape(QPainter& painter, const Plot& p, const Mapping& m) {
  painter.setPen(p.color == VAL_TRANSPARENT ? QPen(Qt::NoPen) : CosmeticPen(ToQColor(p.color)));
  // A transparent fill sets no brush at all and relies on drawPlots having reset it to none before
  // each plot.
  if (p.fillColor != VAL_TRANSPARENT) painter.setBrush(ToQColor(p.fillColor));
  // The corners may come in any order and y is turned over on the way to pixels, so the rectangle
  // is normalized to give it a positive width and height.
  return QRectF(QPointF(m.x.toPixel(p.x[0]), m.y.toPixel(p.y[0])),
                QPointF(m.x.toPixel(p.x[1]), m.y.toPixel(p.y[1])))
      .normalized();
}

void DrawRectangle(QPainter& painter, const Plot& p, const Mapping& m, const QRectF& box) {
  const QRectF r = SetUpShape(painter, p, m);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Cut to the box: the cut edges lie outside the plot area and are clipped away.
  painter.drawRect(r.intersected(box));
}

void DrawEllipse(QPainter& painter, const Plot& p, const Mapping& m, const QRectF& box) {
  const QRectF r = SetUpShape(painter, p, m);
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (std::max({std::abs(r.left()), std::abs(r.right()), std::abs(r.top()), std::abs(r.bottom())}) <
      kDirectEllipseLimit) {
    painter.drawEllipse(r);
    return;
  }
  if (!r.intersects(box)) return;
  // Too large for the painter's own ellipse: an outline cut to the box.
  std::array<PixelPoint, kEllipseVertices> outline;
  for (int i = 0; i < kEllipseVertices; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kEllipseVertices;
    outline[i] = {r.center().x() + r.width() / 2 * std::cos(a),
                  r.center().y() + r.height() / 2 * std::sin(a)};
  }
  QPolygonF clipped;
  // If the plot lies wholly inside the ellipse, the cut leaves the box itself: the fill covers the
  // plot, and the frame runs in the margin, where it is clipped away.
  for (const PixelPoint& q : ClipPolygon(outline, ToPixelBox(box))) clipped << ToQPointF(q);
  painter.drawPolygon(clipped);
}

void DrawPoint(QPainter& painter, const Plot& p, const Mapping& m, const QRectF& box) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPointF c = m.map(p.x[0], p.y[0]);
  // The box is larger than the plot by kClipMargin, so a mark centred just outside the edge still
  // shows the part that reaches in.
  if (p.color == VAL_TRANSPARENT || !box.contains(c)) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(p.color));
  painter.drawEllipse(c, 2.5, 2.5);
}

// A series' points in pixels, each mapped once; a value left out maps to NaN.
// A line of many more points than pixels keeps per pixel column only its
// first, lowest, highest and last point, which draws the same picture.
void MapSeries(const Plot& p, const Mapping& m, double plotWidth, std::vector<QPointF>& out) {
  const std::size_t n = p.y.size();
  const auto at = [&](std::size_t i) {
    return m.map(p.x.empty() ? static_cast<double>(i) : p.x[i], p.y[i]);
  };
  out.clear();
  // Thinning keeps four points per column, so it gains nothing until there are more than four per
  // pixel of width: on a plot 500 pixels wide, up to 2000 points are mapped one for one. Bars and
  // marks are not thinned, and neither is a line whose x runs backwards anywhere.
  if (p.style != PlotStyle::Line || !p.monotonicX || static_cast<double>(n) <= 4.0 * plotWidth) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(at(i));
    return;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double column = nan;
  QPointF first, low, high, last;
  const auto closeColumn = [&] {
    if (std::isnan(column)) return;
    out.push_back(first);
    // The two extremes go out in order of x, so the line does not double back. From (12.0, 50),
    // (12.3, 80), (12.6, 20), (12.8, 60) and (12.9, 40) only the fourth is dropped: 80 is the
    // lowest point on the screen and 20 the highest.
    if (low.x() <= high.x()) {
      out.push_back(low);
      out.push_back(high);
    } else {
      out.push_back(high);
      out.push_back(low);
    }
    out.push_back(last);
    column = nan;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF q = at(i);
    // The open column has to be written out first, so that the gap comes after its points. The NaN
    // point is passed on because DrawLines breaks the line there.
    if (!Finite(q)) {
      closeColumn();
      out.push_back(q);
      continue;
    }
    const double c = std::floor(q.x());
    // NaN is unequal to every number, so the first point, and the first one after a gap, opens a
    // new column without a separate flag.
    if (c != column) {
      closeColumn();
      column = c;
      first = low = high = q;
    }
    if (q.y() > low.y()) low = q;  // pixel y grows downwards
    if (q.y() < high.y()) high = q;
    last = q;
  }
  closeColumn();
}

// Bars from zero, about two thirds of the distance between neighbours wide.
void DrawBars(QPainter& painter, const Plot& p, std::span<const QPointF> points, const Mapping& m,
              const QRectF& box, std::vector<QRectF>& bars) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  double width = 1.0;
  const auto firstIt = std::find_if(points.begin(), points.end(), Finite);
  const auto lastIt = std::find_if(points.rbegin(), points.rend(), Finite);
  const auto between = std::count_if(points.begin(), points.end(), Finite);
  if (between > 1) {
    // Taken from the average distance over the finite points: eleven bars between pixels 100 and
    // 400 stand 30 apart and become 21 wide. At least two finite points are needed, which also
    // means that both iterators point to one; a single bar keeps a width of 1.
    width = std::clamp(0.7 * std::abs(lastIt->x() - firstIt->x()) / double(between - 1), 1.0, 40.0);
  }
  // If zero is out of range, the bars start at the edge of the box, in the margin. Their tops are
  // clamped the same way, so a bar lying wholly beyond that edge shrinks to no height.
  const double base = std::clamp(m.y.toPixel(0.0), box.top(), box.bottom());
  bars.clear();
  for (const QPointF& q : points) {
    if (!Finite(q) || q.x() < box.left() || q.x() > box.right()) continue;
    const double top = std::clamp(q.y(), box.top(), box.bottom());
    bars.emplace_back(QPointF(q.x() - width / 2, std::min(top, base)),
                      QPointF(q.x() + width / 2, std::max(top, base)));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(p.color));
  painter.drawRects(bars.data(), static_cast<int>(bars.size()));
}

// Dots and scatter: a round mark at every point in the box, scatter's larger.
void DrawMarks(QPainter& painter, const Plot& p, std::span<const QPointF> points, const QRectF& box,
               QPolygonF& marks) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // A point drawn with a round-capped pen is a disc as wide as the pen, so a thickness of 1 gives
  // dots of 3 pixels and scatter marks of 5.
  const double size = p.thickness + (p.style == PlotStyle::Dots ? 2.0 : 4.0);
  painter.setPen(QPen(ToQColor(p.color), size, Qt::SolidLine, Qt::RoundCap));
  marks.clear();
  for (const QPointF& q : points) {
    if (Finite(q) && box.contains(q)) marks << q;
  }
  painter.drawPoints(marks);
}

// A point set: its marks in the order given, those of one colour and
// opacity in a row drawn with one call (a cloud's marks come grouped so).
void DrawPointSet(QPainter& painter, const Plot& p, const Mapping& m, const QRectF& box,
                  QPolygonF& marks) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  constexpr double kMarkSize = 3.0;
  std::size_t i = 0;
  while (i < p.y.size()) {
    const int color = p.colors[i];
    const std::uint8_t opacity = p.opacities[i];
    marks.clear();
    // The first point always matches its own colour and opacity, so i advances at least once per
    // round and the outer loop ends even when the continue below is taken. Colours A, A, B, A take
    // three calls and not two, as later marks must stay on top of earlier ones.
    for (; i < p.y.size() && p.colors[i] == color && p.opacities[i] == opacity; ++i) {
      const QPointF q = m.map(p.x[i], p.y[i]);
      if (Finite(q) && box.contains(q)) marks << q;
    }
    if (marks.isEmpty() || opacity == 0) continue;
    QColor c = ToQColor(color);
    c.setAlpha(opacity);
    painter.setPen(QPen(c, kMarkSize, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(marks);
  }
}

// Lines: a gap at every value left out, cut where they leave the box.
void DrawLines(QPainter& painter, const Plot& p, std::span<const QPointF> points, const QRectF& box,
               QPolygonF& run) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // Thin and slightly wide lines take the painter's fast one-pixel path:
  // a width of two or three is that line drawn at each offset of a square of
  // that width. The painter's stroker, for wider lines, costs several times more.
  const bool swept = p.thickness <= kMaxSweptThickness;
  QPen pen(ToQColor(p.color), swept ? 1 : p.thickness, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
  if (swept) pen.setCosmetic(true);
  painter.setPen(pen);
  run.clear();
  // The offsets run from minus to plus this value in whole pixels: just 0 for a width of one, -0.5
  // and 0.5 for two, -1, 0 and 1 for three. That keeps the line centred on its points.
  const double sweep = (p.thickness - 1) / 2.0;
  const auto draw = [&] {
    // A polyline of one point draws nothing, so a value standing alone between two gaps is drawn
    // as a dot.
    if (run.size() == 1) {
      painter.drawPoint(run.front());
    } else if (swept) {
      painter.drawPolyline(run);
    } else {
      // Each piece starts with the last point of the one before, hence the step of kChunk - 1, or
      // the line would have gaps. Sixteen points give the pieces 0 to 7, 7 to 14 and 14 to 15. The
      // condition rules out a piece with a single point.
      for (qsizetype i = 0; i + 1 < run.size(); i += kChunk - 1) {
        painter.drawPolyline(run.constData() + i,
                             static_cast<int>(std::min<qsizetype>(kChunk, run.size() - i)));
      }
    }
  };
  const auto flush = [&] {
    if (!run.isEmpty()) {
      if (swept) {
        for (double dy = -sweep; dy <= sweep; dy += 1.0) {
          for (double dx = -sweep; dx <= sweep; dx += 1.0) {
            painter.translate(dx, dy);
            draw();
            painter.translate(-dx, -dy);
          }
        }
      } else {
        draw();
      }
    }
    run.clear();
  };
  const PixelBox clipBox = ToPixelBox(box);
  bool havePrevious = false;
  QPointF previous;
  for (const QPointF& q : points) {
    if (!Finite(q)) {
      flush();
      havePrevious = false;
      continue;
    }
    if (!havePrevious) {
      havePrevious = true;
      previous = q;
      // A first point outside the box is only remembered; the run then starts where a later
      // segment enters the box.
      if (box.contains(q)) run << q;
      continue;
    }
    const QPointF from = previous;
    previous = q;
    if (box.contains(from) && box.contains(q)) {
      if (run.isEmpty()) run << from;
      run << q;
      continue;
    }
    PixelPoint a = ToPixelPoint(from);
    PixelPoint b = ToPixelPoint(q);
    if (!ClipSegment(a, b, clipBox)) {
      flush();
      continue;
    }
    // ClipSegment leaves an end inside the box untouched, so a line that is leaving goes on from
    // the run's last point. Otherwise the segment comes in from outside, and a new run begins at
    // the cut.
    if (run.isEmpty() || run.back() != ToQPointF(a)) {
      flush();
      run << ToQPointF(a);
    }
    run << ToQPointF(b);
    // Once the line has left the box the run is finished. Without this the next entry point could
    // be joined to the exit point by a line along the edge that is not in the data.
    if (!box.contains(q)) flush();
  }
  flush();
}

}  // namespace

void GraphControl::drawPlots(QPainter& painter, const Layout& l) const {
  const Mapping m(l);
  const QRectF box = l.plot.adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin);
  for (const auto& plot : shownPlots()) {
    const Plot& p = *plot;
    // Reset for each plot, so that the fill of one shape does not carry over to the next.
    painter.setBrush(Qt::NoBrush);
    switch (p.shape) {
      case Shape::Rectangle:
        DrawRectangle(painter, p, m, box);
        break;
      case Shape::Ellipse:
        DrawEllipse(painter, p, m, box);
        break;
      case Shape::Point:
        DrawPoint(painter, p, m, box);
        break;
      case Shape::PointSet:
        DrawPointSet(painter, p, m, box, run_);
        break;
      case Shape::Series:
        if (p.color == VAL_TRANSPARENT || p.y.empty()) break;
        // mapped_, run_ and bars_ are work buffers kept between plots to save allocations. Each
        // function clears the one it fills, so their contents hold only until the next plot.
        MapSeries(p, m, l.plot.width(), mapped_);
        if (p.style == PlotStyle::VerticalBar) {
          DrawBars(painter, p, mapped_, m, box, bars_);
        } else if (p.style == PlotStyle::Dots || p.style == PlotStyle::Scatter) {
          DrawMarks(painter, p, mapped_, box, run_);
        } else {
          DrawLines(painter, p, mapped_, box, run_);
        }
        break;
    }
  }
}

void GraphControl::drawCursors(QPainter& painter, const Layout& l) const {
  const Mapping m(l);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < numCursors_; ++i) {
    const Cursor& c = cursors_[i];
    if (c.color == VAL_TRANSPARENT) continue;
    painter.setPen(CosmeticPen(ToQColor(c.color)));
    // The half pixel puts the line through the middle of a pixel column. CursorStrips rounds in
    // the same way and has to be changed along with this, or moving a cursor would leave traces.
    const double x = std::round(m.x.toPixel(c.x)) + 0.5;
    const double y = std::round(m.y.toPixel(c.y)) + 0.5;
    const bool xIn = x >= l.plot.left() && x <= l.plot.right();
    const bool yIn = y >= l.plot.top() && y <= l.plot.bottom();
    // Each line is tested for itself, so a cursor whose x is out of range still shows its
    // horizontal line. The box needs both.
    if (xIn) painter.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
    if (yIn) painter.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
    if (xIn && yIn) painter.drawRect(QRectF(x - 3, y - 3, 6, 6));
  }
}

void GraphControl::drawAxes(QPainter& painter, const Layout& l, const QRect& dirty) const {
  const QColor text = palette().color(QPalette::WindowText);
  const QFontMetricsF fm(l.font);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(CosmeticPen(palette().color(QPalette::Dark)));
  painter.drawRect(l.plot.adjusted(-0.5, -0.5, 0.5, 0.5));

  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(l.font);
  // Texts wholly outside the dirty rectangle are not laid out at all: a
  // repaint of the plot area alone leaves them as they are.
  const auto touches = [&dirty](const QRectF& band) {
    return dirty.intersects(
        band.toAlignedRect().adjusted(-kTextBleed, -kTextBleed, kTextBleed, kTextBleed));
  };
  // The row of x labels and the column of y labels are each tested once as a whole, which saves
  // measuring every label when only the plot area is repainted.
  const bool xLabels = l.xLabels && touches(QRectF(0, l.xLabelTop, width(), l.textHeight));
  const bool yLabels = l.yLabels && touches(QRectF(0, 0, l.plot.left() - kTickLength, height()));
  // Each text is drawn centred in its box, not cut by it: glyphs may reach a
  // little beyond their advance.
  constexpr int kCentred = Qt::AlignCenter | Qt::TextDontClip;
  for (int i = 0; i < l.xTicks.count; ++i) {
    const double x = XTickPixel(l, i);
    painter.setPen(CosmeticPen(text));
    painter.drawLine(QPointF(x, l.plot.bottom()), QPointF(x, l.plot.bottom() + kTickLength));
    if (xLabels) painter.drawText(XTickLabelBox(l, fm, i), kCentred, TickText(l.xTicks, i));
  }
  for (int i = 0; i < l.yTicks.count; ++i) {
    const double y = YTickPixel(l, i);
    painter.setPen(CosmeticPen(text));
    painter.drawLine(QPointF(l.plot.left() - kTickLength, y), QPointF(l.plot.left(), y));
    if (yLabels) {
      painter.drawText(YTickLabelBox(l, fm, i),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, TickText(l.yTicks, i));
    }
  }
  painter.setPen(text);
  if (!axes_[0].name.isEmpty()) {
    const QRectF box = XNameBox(l, fm, axes_[0].name, width());
    if (touches(box)) painter.drawText(box, kCentred, axes_[0].name);
  }
  // The y name stands turned along the left edge, or level above the labels.
  if (!axes_[1].name.isEmpty()) {
    const QRectF box = YNameBox(l, fm, axes_[1].name, height());
    if (l.yNameLevel) {
      if (touches(box)) painter.drawText(box, kCentred, axes_[1].name);
    } else if (touches(box)) {
      painter.save();
      // The origin moves to the lower left corner and the turn makes the text run upwards, so
      // width and height change places: a box 14 wide and 80 high is drawn into as 80 by 14.
      painter.translate(box.left(), box.bottom());
      painter.rotate(-90);
      painter.drawText(QRectF(0, 0, box.height(), box.width()), kCentred, axes_[1].name);
      painter.restore();
    }
  }
  if (!title_.isEmpty()) {
    QFont bold = l.font;
    bold.setBold(true);
    const QRectF box = TitleBox(l, QFontMetricsF(bold), title_, width());
    if (touches(box)) {
      painter.setFont(bold);
      painter.drawText(box, kCentred, title_);
    }
  }
}

// ---------------------------------------------------------------------------
// Dragging cursors. Clicks reach the program through the panel's event filter;
// only the cursor's own events are delivered here.

int GraphControl::cursorAt(QPointF pixel, const Layout& l) const {
  int candidates = 0;
  int only = 0;
  for (int i = 0; i < numCursors_; ++i) {
    if (cursors_[i].draggable) ++candidates, only = i + 1;
  }
  if (candidates == 0) return 0;
  // With one draggable cursor there is nothing to choose, so a press anywhere in the plot takes
  // it, and mousePressEvent moves it there at once. With several, the press has to be near a line.
  if (candidates == 1 && l.plot.contains(pixel)) return only;

  const Mapping m(l);
  const QRectF reach = l.plot.adjusted(-kGrabPixels, -kGrabPixels, kGrabPixels, kGrabPixels);
  int best = 0;
  double bestDistance = kGrabPixels;
  for (int i = 0; i < numCursors_; ++i) {
    if (!cursors_[i].draggable) continue;
    const double x = m.x.toPixel(cursors_[i].x);
    const double y = m.y.toPixel(cursors_[i].y);
    double d = std::numeric_limits<double>::infinity();
    // A line out of the visible range cannot be grabbed: its distance stays infinite unless the
    // cursor's other line is in view.
    if (x >= l.plot.left() && x <= l.plot.right() && pixel.y() >= reach.top() &&
        pixel.y() <= reach.bottom()) {
      d = std::abs(pixel.x() - x);
    }
    if (y >= l.plot.top() && y <= l.plot.bottom() && pixel.x() >= reach.left() &&
        pixel.x() <= reach.right()) {
      d = std::min(d, std::abs(pixel.y() - y));
    }
    // Ties go to the later cursor, which is the one painted on top, and a distance of exactly 5
    // still counts. With vertical lines at 100 and 106, a press at 102 takes the first and one at
    // 103 the second.
    if (d <= bestDistance) best = i + 1, bestDistance = d;
  }
  return best;
}

void GraphControl::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A second press during a drag is ignored, so the drag keeps the cursor it began with.
  if (event->button() != Qt::LeftButton || dragCursor_ != 0) return;
  dragCursor_ = cursorAt(event->position(), layout());
  if (dragCursor_ != 0) dragTo(event->position());
}

void GraphControl::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (dragCursor_ != 0) dragTo(event->position());
}

void GraphControl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || dragCursor_ == 0) return;
  // dragTo runs the program's callback, which may delete this control. The pointer then becomes
  // null and has to be tested before any member is read.
  QPointer<GraphControl> self(this);
  dragTo(event->position());
  if (self.isNull() || dragCursor_ == 0) return;  // the callback took the cursor away
  const int cursor = dragCursor_;
  // Cleared before the event goes out, so the callback finds the drag finished and nothing here is
  // touched after it returns. The commit is sent even when the drag did not move the cursor.
  dragCursor_ = 0;
  deliver(EVENT_COMMIT, cursor);
}

// The cursor follows the pointer, held inside the axis ranges.
void GraphControl::dragTo(QPointF pixel) {
  const int n = dragCursor_;
  // The number of cursors can shrink while the button is held, so the dragged one is checked again
  // at every move.
  if (n < 1 || n > numCursors_) {
    dragCursor_ = 0;
    return;
  }
  const Layout l = layout();
  const QPointF at = toAxis(l, pixel);
  Cursor& c = cursors_[n - 1];
  const double nx = std::clamp(at.x(), l.x.min, l.x.max);
  const double ny = std::clamp(at.y(), l.y.min, l.y.max);
  // Without a change there is neither a repaint nor an event, for example when the pointer goes
  // farther out beyond a corner of the plot.
  if (nx == c.x && ny == c.y) return;
  c.x = nx;
  c.y = ny;
  updatePlotArea();
  // Comes last, with the new position already stored: the callback can read it through getCursor,
  // and no member is used after the callback, which may delete the control.
  deliver(EVENT_VAL_CHANGED, n);
}

void GraphControl::deliver(int event, int cursor) {
  const auto [panel, control] = CtrlHandleOf(this);
  // Nothing is sent unless both handles are positive; the cursor has moved on the screen all the
  // same.
  if (panel > 0 && control > 0) DeliverEvent(panel, control, event, cursor, 0);
}
