#pragma once
// Where the graph control puts its plot area, its ticks and its texts. Every
// text stays whole inside the control: the y labels and the turned y name take
// the left margin, the x labels and the x name the bottom one, and the margins
// grow until the outermost x labels fit. Ticks lie on 1-2-5 steps, as many as
// leave room between neighbouring labels; an axis too short for two labels
// shows one, or none. When the plot area would come out narrower than
// kRoomyPlot, the y name stands level above the y labels instead of turned
// along the left edge; when it is still narrower or lower than that, the texts
// take a smaller font, a point at a time down to kSmallestLabelPoints.

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QSize>
#include <QString>

#include "ui/graph_axis.h"

// The length of a tick mark outside the plot area.
inline constexpr double kTickLength = 4.0;
// A plot area below this many pixels across or high counts as cramped.
inline constexpr double kRoomyPlot = 72.0;
// The smallest font the texts are shrunk to, in points.
inline constexpr double kSmallestLabelPoints = 7.0;

// What a layout is made from: the same inputs give the same layout.
struct GraphLayoutInputs {
  QSize size;
  QFont font;  // the control's own font
  AxisRange x, y;
  double xLabelGain = 1.0;
  bool title = false;
  bool xName = false;
  bool yName = false;
  bool operator==(const GraphLayoutInputs&) const = default;
};

struct GraphLayout {
  QRectF plot;
  AxisRange x, y;
  AxisTicks xTicks, yTicks;
  bool xLabels = false;  // whether the axis shows its tick labels
  bool yLabels = false;
  bool yNameLevel = false;  // the y name stands level above the y labels, not turned
  QFont font;               // the font of every text: the control's, or a point smaller
  double textHeight = 0;    // one line of that font
  double xLabelTop = 0;     // the top of the x labels' row; the x name's row follows
  int titleHeight = 0;
};

GraphLayout MakeGraphLayout(const GraphLayoutInputs& inputs);

// The text of tick i.
QString TickText(const AxisTicks& ticks, int i);

// Where tick i stands: the middle of its pixel column (x) or row (y).
double XTickPixel(const GraphLayout& l, int i);
double YTickPixel(const GraphLayout& l, int i);

// The boxes the texts are laid out in, in widget pixels: a line of the label
// font high and as wide as the text's advance (fm: metrics of l.font). The y
// name stands turned; its box is the one it covers on the widget.
QRectF XTickLabelBox(const GraphLayout& l, const QFontMetricsF& fm, int i);
QRectF YTickLabelBox(const GraphLayout& l, const QFontMetricsF& fm, int i);
QRectF XNameBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& name, double width);
QRectF YNameBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& name, double height);
// fm: metrics of the title's bold font.
QRectF TitleBox(const GraphLayout& l, const QFontMetricsF& fm, const QString& title, double width);
