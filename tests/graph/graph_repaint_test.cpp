// Repaints of the graph control: a change that shows nothing new paints
// nothing, and a repaint of the plot area alone leaves on screen what a
// repaint of the whole graph draws.

#include <QApplication>
#include <QScreen>
#include <QtTest/QTest>

#include "graph_fixture.h"

namespace {

class GraphRepaintTest : public GraphTest, public QObject {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    g().setAttribute(Attr::LabelText, std::string("FREQ / VLEN"));
    g().setAttribute(Attr::XName, std::string("FREQ"));
    g().setAttribute(Attr::YName, std::string("VLEN"));
    g().setAttribute(Attr::NumCursors, 2);
    g().setAxisScaling(Axis::X, AxisScaling::Manual, 0, 127);
    g().setAxisScaling(Axis::Y, AxisScaling::Manual, 0, 1024);
    g().plotArc(20, 100, 60, 500, VAL_GREEN, VAL_TRANSPARENT);
    g().setCursor(1, 40, 300);
    g().installEventFilter(this);
    g().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g()));
    Settle();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
  }

  void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  // What the screen shows of the graph: the backing store, painted piecewise.
  QImage OnScreen() {
    return g().screen()->grabWindow(g().winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The whole graph painted afresh.
  QImage Whole() { return render(); }

  int paints_ = 0;
};

TEST_F(GraphRepaintTest, WhatIsShownAlreadyIsNotPaintedAgain) {
  paints_ = 0;
  EXPECT_EQ(g().setCursor(1, 40, 300), UIE_NO_ERROR);
  EXPECT_EQ(g().setAxisScaling(Axis::X, AxisScaling::Manual, 0, 127), UIE_NO_ERROR);
  EXPECT_EQ(g().setAxisScaling(Axis::Y, AxisScaling::Manual, 1024, 0), UIE_NO_ERROR);
  EXPECT_EQ(g().setAttribute(Attr::XName, std::string("FREQ")), UIE_NO_ERROR);
  EXPECT_EQ(g().setAttribute(Attr::XLabelGain, 1.0), UIE_NO_ERROR);
  EXPECT_EQ(g().setAttribute(Attr::PlotBgColor, VAL_BLACK), UIE_NO_ERROR);
  // The live loops replot the same shapes and refresh a graph that draws by hand.
  g().setAttribute(Attr::RefreshGraph, 0);
  g().deletePlot(VAL_ALL_PLOTS, Redraw::Delayed);
  g().plotArc(20, 100, 60, 500, VAL_GREEN, VAL_TRANSPARENT);
  g().refreshGraph();
  Settle();
  EXPECT_EQ(paints_, 0);

  // A real change still shows.
  g().setCursor(1, 41, 300);
  Settle();
  EXPECT_EQ(paints_, 1);
}

TEST_F(GraphRepaintTest, APaintOfThePlotAreaLeavesWhatAWholePaintDraws) {
  struct Step {
    const char* what;
    void (*change)(GraphControl&);
  };
  const Step steps[] = {
      {"cursor moved", [](GraphControl& c) { c.setCursor(1, 90, 800); }},
      {"cursor to the plot's corner", [](GraphControl& c) { c.setCursor(1, 0, 0); }},
      {"shape added",
       [](GraphControl& c) { c.plotRectangle(5, 5, 127, 1024, VAL_YELLOW, VAL_TRANSPARENT); }},
      {"axis changed",
       [](GraphControl& c) { c.setAxisScaling(Axis::Y, AxisScaling::Manual, 0, 50); }},
      {"shapes deleted", [](GraphControl& c) { c.deletePlot(VAL_ALL_PLOTS, Redraw::Immediate); }},
  };
  for (const Step& step : steps) {
    step.change(g());
    Settle();
    EXPECT_EQ(OnScreen(), Whole()) << step.what;
  }
}

}  // namespace
