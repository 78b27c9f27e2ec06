// The graph control's layout: plot area, ticks, label font and text boxes.

#include "ui/graph_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Between any text and the control's edge.
constexpr double kEdge = 2.0;
// Between the y labels and their ticks, and between the turned y name and the labels.
constexpr double kYLabelGap = 2.0;
constexpr double kYNameGap = 3.0;
// Between neighbouring labels, at the least: x labels side by side, y labels one above the other.
constexpr double kXLabelSpace = 6.0;
constexpr double kYLabelSpace = 3.0;
// About one tick per this many pixels, before the labels are measured.
constexpr double kXPixelsPerTick = 60.0;
constexpr double kYPixelsPerTick = 28.0;
// Growing the margins for the outermost x labels settles within a few passes.
constexpr int kMarginPasses = 6;

double WidestLabel(const AxisTicks& t, const QFontMetricsF& fm) {
  double w = 0.0;
  for (int i = 0; i < t.count; ++i) w = std::max(w, fm.horizontalAdvance(TickText(t, i)));
  return w;
}

// The ticks of an axis length pixels long: about `most` of them, one fewer at
// a time until neighbouring labels stand far enough apart (fits(ticks, pixels
// between neighbours)), so a short axis keeps two labels where halving the
// count would leave one. A short axis over a narrow range may hold no two
// round values that fit: it shows one label, or none. labels says whether
// the ticks returned carry labels.
template <typename Fits>
AxisTicks FitTicks(AxisRange r, double gain, double most, double length, Fits fits, bool& labels) {
  std::optional<AxisTicks> single;
  AxisTicks t;
  for (double target = most; target >= 1.0; target -= 1.0) {
    t = MakeTicks(r, gain, target);
    if (t.count >= 2 && fits(t, std::abs(t.value[1] - t.value[0]) * length / (r.max - r.min))) {
      labels = true;
      return t;
    }
    if (t.count == 1 && !single && fits(t, length)) single = t;
  }
  labels = single.has_value();
  return single.value_or(t);
}

// Whether labels side by side this far apart leave kXLabelSpace between neighbours.
bool XLabelsFit(const AxisTicks& t, double spacing, const QFontMetricsF& fm) {
  double previous = fm.horizontalAdvance(TickText(t, 0));
  for (int i = 1; i < t.count; ++i) {
    const double w = fm.horizontalAdvance(TickText(t, i));
    if (spacing < (previous + w) / 2 + kXLabelSpace) return false;
    previous = w;
  }
  return true;
}

GraphLayout LayOut(const GraphLayoutInputs& in, const QFont& font, bool levelYName) {
  GraphLayout l;
  l.x = in.x;
  l.y = in.y;
  l.font = font;
  l.yNameLevel = in.yName && levelYName;
  const QFontMetricsF fm(font);
  const double th = std::ceil(fm.height());
  l.textHeight = th;
  l.titleHeight = in.title ? static_cast<int>(th) + 2 : 0;
  const double width = in.size.width();
  const double height = in.size.height();

  // The top and bottom y labels stand half a line beyond the plot, a level y
  // name a line above them; the x labels start below the ticks and below the
  // lowest y label.
  const double top = l.titleHeight + kEdge + (l.yNameLevel ? th + 1 : 0) + std::ceil(th / 2);
  const double belowPlot = std::max(kTickLength, std::ceil(th / 2 + 0.5)) + 1;
  const double bottom = belowPlot + th + (in.xName ? 1 + th : 0) + kEdge + 1;
  const double plotHeight = std::max(1.0, height - top - bottom);

  l.yTicks = FitTicks(
      l.y, 1.0, std::clamp(std::floor(plotHeight / kYPixelsPerTick), 2.0, 8.0), plotHeight,
      [th](const AxisTicks&, double spacing) { return spacing >= th + kYLabelSpace; }, l.yLabels);
  const double yLabelWidth = l.yLabels ? WidestLabel(l.yTicks, fm) : 0.0;
  const bool turnedYName = in.yName && !l.yNameLevel;
  double left = std::ceil(kEdge + (turnedYName ? th + kYNameGap : 0) + yLabelWidth + kYLabelGap +
                          kTickLength);
  double right = kEdge + 2;

  for (int pass = 0; pass < kMarginPasses; ++pass) {
    const double plotWidth = std::max(1.0, width - left - right);
    l.plot = QRectF(left, top, plotWidth, plotHeight);
    l.xLabelTop = l.plot.bottom() + belowPlot;
    l.xTicks = FitTicks(
        l.x, in.xLabelGain, std::clamp(std::floor(plotWidth / kXPixelsPerTick), 2.0, 10.0),
        plotWidth, [&fm](const AxisTicks& t, double spacing) { return XLabelsFit(t, spacing, fm); },
        l.xLabels);
    if (!l.xLabels) break;
    // The outermost labels stand half beyond the plot: the margins make room.
    const double over = XTickLabelBox(l, fm, l.xTicks.count - 1).right() - (width - kEdge);
    const double under = kEdge - XTickLabelBox(l, fm, 0).left();
    if (over <= 0 && under <= 0) break;
    right += std::ceil(std::max(0.0, over));
    left += std::ceil(std::max(0.0, under));
    // Margins that never settle leave the labels out rather than cut.
    if (pass == kMarginPasses - 1) l.xLabels = false;
  }
  return l;
}

bool Cramped(const GraphLayout& l) {
  return l.plot.width() < kRoomyPlot || l.plot.height() < kRoomyPlot;
}

// A point smaller, not below kSmallestLabelPoints; a font sized in pixels stays.
QFont Smaller(const QFont& font) {
  QFont smaller = font;
  if (font.pointSizeF() > kSmallestLabelPoints) {
    smaller.setPointSizeF(std::max(kSmallestLabelPoints, font.pointSizeF() - 1.0));
  }
  return smaller;
}

}  // namespace

// A plot area too narrow first gets the width of the turned y name (the name
// stands level above the labels); one still too narrow, or too low, then gets
// a smaller font, a point at a time.
GraphLayout MakeGraphLayout(const GraphLayoutInputs& inputs) {
  QFont font = inputs.font;
  bool level = false;
  GraphLayout l = LayOut(inputs, font, level);
  while (Cramped(l)) {
    if (!level && inputs.yName && l.plot.width() < kRoomyPlot) {
      level = true;
    } else {
      const QFont smaller = Smaller(font);
      if (smaller == font) break;
      font = smaller;
    }
    l = LayOut(inputs, font, level);
  }
  return l;
}

QString TickText(const AxisTicks& t, int i) {
  const double v = t.label[i];
  if (v == 0.0) return QStringLiteral("0");
  return t.scientific ? QString::number(v, 'g', t.decimals) : QString::number(v, 'f', t.decimals);
}

double XTickPixel(const GraphLayout& l, int i) {
  const AxisMap m(l.x, l.plot.left(), l.plot.width());
  return std::round(m.toPixel(l.xTicks.value[i])) + 0.5;
}

double YTickPixel(const GraphLayout& l, int i) {
  const AxisMap m(l.y, l.plot.bottom(), -l.plot.height());
  return std::round(m.toPixel(l.yTicks.value[i])) + 0.5;
}

QRectF XTickLabelBox(const GraphLayout& l, const QFontMetricsF& fm, int i) {
  const double w = fm.horizontalAdvance(TickText(l.xTicks, i));
  return {XTickPixel(l, i) - w / 2, l.xLabelTop, w, l.textHeight};
}

QRectF YTickLabelBox(const GraphLayout& l, const QFontMetricsF& fm, int i) {
  const double w = fm.horizontalAdvance(TickText(l.yTicks, i));
  const double right = l.plot.left() - kTickLength - kYLabelGap;
  return {right - w, YTickPixel(l, i) - l.textHeight / 2, w, l.textHeight};
}

// Centred on the plot, moved only as far as the control's edges ask.
QRectF XNameBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& name, double width) {
  const double w = fm.horizontalAdvance(name);
  const double x =
      std::clamp(l.plot.center().x() - w / 2, kEdge, std::max(kEdge, width - kEdge - w));
  return {x, l.xLabelTop + l.textHeight + 1, w, l.textHeight};
}

QRectF YNameBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& name, double height) {
  if (l.yNameLevel) {
    return {kEdge, l.titleHeight + kEdge, fm.horizontalAdvance(name), l.textHeight};
  }
  const double h = fm.horizontalAdvance(name);
  const double y =
      std::clamp(l.plot.center().y() - h / 2, kEdge, std::max(kEdge, height - kEdge - h));
  return {kEdge, y, l.textHeight, h};
}

QRectF TitleBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& title, double width) {
  const double w = fm.horizontalAdvance(title);
  return {std::max(kEdge, (width - w) / 2), 1, w, l.textHeight};
}
