#pragma once
// The graph control: an instrument plot drawn with QPainter. Plots with
// handles, numbered crosshair cursors the operator may drag, and two axes
// scaled by hand or to the data.
//
// Plot changes show at once while the RefreshGraph attribute is 1; with 0 the
// graph keeps showing the plots of the last refresh until refreshGraph() (the
// live loops replot a whole frame and show it once). Axes, cursors and the
// other attributes always show at once: the live views move cursors and
// rescale axes on graphs whose automatic redraw is off and never refresh them.

#include <QFont>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/attributes.h"
#include "ui/graph.h"
#include "ui/graph_axis.h"
#include "ui/graph_layout.h"

class QPainter;

class GraphControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxCursors = 16;

  explicit GraphControl(QWidget* parent = nullptr);
  ~GraphControl() override;

  // Graph attributes of Attr (XName, YName, XLabelGain, colours, cursors ...),
  // plus LabelText (a title above the plot) and FrameColor (the area around it).
  // Returns UIE_NO_ERROR, UIE_BAD_VALUE, or UIE_BAD_ATTRIBUTE for attributes
  // that are not the graph's own (the caller handles the common ones).
  int setAttribute(Attr attr, const AttrValue& value);
  int getAttribute(Attr attr, AttrValue& value) const;

  // Plots return a handle > 0 or a negative UIE_ error. An empty x plots y
  // against its index. Non-finite values are left out of the drawing.
  int plotXY(std::span<const double> x, std::span<const double> y, int color, PlotStyle style,
             int thickness);
  int plotRectangle(double x1, double y1, double x2, double y2, int frameColor, int fillColor);
  int plotArc(double x1, double y1, double x2, double y2, int frameColor, int fillColor);
  int plotPoint(double x, double y, int color);
  int plotPointSet(std::span<const double> x, std::span<const double> y,
                   std::span<const int> colors, std::span<const std::uint8_t> opacities);
  // One handle or VAL_ALL_PLOTS; UIE_BAD_VALUE for a handle the graph does not hold.
  // Delayed leaves the repaint to the next change.
  int deletePlot(int handle, Redraw redraw);
  int plotCount() const { return static_cast<int>(plots_.size()); }
  bool hasPlot(int handle) const;
  // Shows the current plots (needed while the RefreshGraph attribute is 0).
  void refreshGraph();
  // The plots shown now, in drawing order.
  std::vector<GraphPlotData> shownPlotData() const;

  // Cursors count from 1 up to the NumCursors attribute; UIE_BAD_INDEX outside.
  int setCursor(int cursor, double x, double y);
  int getCursor(int cursor, double& x, double& y) const;
  int cursorCount() const { return numCursors_; }

  // Manual ranges may come in either order; a zero-width range is widened.
  // Auto-scale ignores min and max. Reading back gives the range in effect.
  int setAxisScaling(Axis axis, AxisScaling mode, double min, double max);
  int getAxisScaling(Axis axis, AxisScaling& mode, double& min, double& max) const;

  // Where things are drawn: the plot area in widget pixels and the mapping
  // between axis units and pixels, as the graph shows them now.
  QRectF plotArea() const;
  QPointF toPixel(double x, double y) const;
  QPointF toAxis(QPointF pixel) const;
  // The tick labels the axis shows now, from the lowest label up.
  QStringList tickLabels(Axis axis) const;
  // Every text the graph shows now (tick labels, axis names, title) with the
  // box it is laid out in, in widget pixels; a turned y name by the box it
  // covers. The texts take labelFont(): the control's font, or a smaller one
  // on a graph too small for it (see ui/graph_layout.h).
  enum class TextKind { XTick, YTick, XName, YName, Title };
  struct TextBox {
    TextKind kind;
    QString text;
    QRectF box;
  };
  std::vector<TextBox> textBoxes() const;
  QFont labelFont() const;

  QSize sizeHint() const override { return {380, 220}; }
  QSize minimumSizeHint() const override { return {120, 80}; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 public:
  // Internal records, public only so the drawing helpers of the .cpp file can take them.
  enum class Shape { Series, Rectangle, Ellipse, Point, PointSet };
  struct Plot {
    int handle = 0;
    Shape shape = Shape::Series;
    PlotStyle style = PlotStyle::Line;
    int color = 0;
    int fillColor = VAL_TRANSPARENT;
    int thickness = 1;
    std::vector<double> x;  // empty: the index
    std::vector<double> y;
    std::vector<int> colors;  // a point set's, one per point
    std::vector<std::uint8_t> opacities;
    bool monotonicX = true;
    bool hasExtent = false;  // false when no value is finite
    AxisRange xExtent, yExtent;
  };
  using PlotList = std::vector<std::shared_ptr<const Plot>>;
  struct Cursor {
    double x = 0.0;
    double y = 0.0;
    int color = VAL_YELLOW;
    bool draggable = false;
  };
  using Layout = GraphLayout;
  using LayoutInputs = GraphLayoutInputs;

 private:
  struct AxisState {
    AxisScaling mode = AxisScaling::Manual;
    AxisRange manual;
    QString name;
  };

  int addPlot(std::shared_ptr<Plot> plot);
  int addShape(Shape shape, double x1, double y1, double x2, double y2, int frameColor,
               int fillColor);
  static QPointF toAxis(const Layout& layout, QPointF pixel);
  void plotsChanged(bool repaint = true);
  // Repaints after a change inside the plot area (cursors, plots): only that
  // area while the axes stay as last painted, else the whole graph. The live
  // loops move cursors and replot many times a second; the axes, their labels
  // and the title need painting only when they change.
  void updatePlotArea();
  void applyProperty(const QByteArray& name);
  AxisRange manualRange(Axis axis) const;
  AxisRange modelAutoRange(Axis axis) const;
  AxisRange shownRange(Axis axis) const;
  const PlotList& shownPlots() const { return live_ ? plots_ : shownPlots_; }
  LayoutInputs layoutInputs() const;
  Layout layout() const;
  void drawPlots(QPainter& painter, const Layout& layout) const;
  void drawCursors(QPainter& painter, const Layout& layout) const;
  // Frame, ticks and, where they meet the dirty rectangle, the texts.
  void drawAxes(QPainter& painter, const Layout& layout, const QRect& dirty) const;
  int cursorAt(QPointF pixel, const Layout& layout) const;
  void dragTo(QPointF pixel);
  void deliver(int event, int cursor);

  PlotList plots_;       // what the program plotted
  PlotList shownPlots_;  // what the graph shows while live_ is false
  bool live_ = true;     // RefreshGraph attribute
  int nextHandle_ = 1;

  std::array<AxisState, 2> axes_;
  mutable std::array<AxisRange, 2> modelAuto_;  // also the last range, kept while there is no data
  mutable bool modelAutoDirty_ = true;
  std::array<AxisRange, 2> shownAuto_;

  std::array<Cursor, kMaxCursors> cursors_;
  int numCursors_ = 0;
  int activeCursor_ = 1;

  QString title_;
  double xLabelGain_ = 1.0;
  int plotBgColor_ = VAL_BLACK;
  int gridColor_ = 0x4A4A4A;
  int frameColor_ = -1;  // -1: the panel's colour
  bool xGrid_ = true;
  bool yGrid_ = true;

  int dragCursor_ = 0;  // the cursor the operator holds, 0 when none

  // The last layout made, and the inputs of the last one painted whole.
  mutable std::optional<std::pair<LayoutInputs, Layout>> layoutCache_;
  std::optional<LayoutInputs> paintedInputs_;

  // Scratch buffers reused from paint to paint, so a replot allocates nothing per point.
  mutable std::vector<QPointF> mapped_;
  mutable QPolygonF run_;
  mutable std::vector<QRectF> bars_;
};
