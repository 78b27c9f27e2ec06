// Graphs loaded from a user-interface file and addressed by (panel, control):
// the graph calls, and the operator dragging cursors.

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>

#include "graph_fixture.h"
#include "ui/controls.h"
#include "ui/events.h"
#include "ui/graph.h"
#include "ui/panels.h"
#include "ui/qt_bridge.h"

namespace {

// These control numbers must match the ctrlNumber properties in kPanelFile below.
constexpr int kSpectrum = 2;  // eleven cursors, the last one draggable
constexpr int kTwoCursors = 3;
// Exists on the panel but is no graph, so that graph calls can be shown to refuse it.
constexpr int kButton = 4;

// The first graph fixes its axes at 0 to 127 and 0 to 1024, the limits the dragging test runs
// into, and lets only cursor 11 of its 11 be dragged. The second allows both of its cursors, so a
// press has to choose between them. Both name the callback that SetUp registers under the same
// string.
constexpr const char* kPanelFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>GraphTestForm</class>
 <widget class="QWidget" name="GraphTestForm">
  <widget class="QWidget" name="PANEL">
   <property name="panelNumber" stdset="0"><number>1</number></property>
   <property name="geometry"><rect><x>0</x><y>0</y><width>820</width><height>548</height></rect></property>
   <widget class="GraphControl" name="GRAPHSpectra">
    <property name="geometry"><rect><x>10</x><y>10</y><width>380</width><height>220</height></rect></property>
    <property name="ctrlNumber" stdset="0"><number>2</number></property>
    <property name="callback" stdset="0"><string>GraphTestCallback</string></property>
    <property name="xName" stdset="0"><string>spectrum line</string></property>
    <property name="xMax" stdset="0"><double>127</double></property>
    <property name="xMin" stdset="0"><double>0</double></property>
    <property name="yMin" stdset="0"><double>0</double></property>
    <property name="yMax" stdset="0"><double>1024</double></property>
    <property name="draggableCursors" stdset="0"><string>11</string></property>
    <property name="numCursors" stdset="0"><number>11</number></property>
   </widget>
   <widget class="GraphControl" name="GRAPHTwo">
    <property name="geometry"><rect><x>400</x><y>10</y><width>380</width><height>220</height></rect></property>
    <property name="ctrlNumber" stdset="0"><number>3</number></property>
    <property name="callback" stdset="0"><string>GraphTestCallback</string></property>
    <property name="numCursors" stdset="0"><number>2</number></property>
    <property name="draggableCursors" stdset="0"><string>1,2</string></property>
   </widget>
   <widget class="QPushButton" name="BTNPlain">
    <property name="geometry"><rect><x>10</x><y>300</y><width>80</width><height>24</height></rect></property>
    <property name="ctrlNumber" stdset="0"><number>4</number></property>
   </widget>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>GraphControl</class><extends>QWidget</extends><header>ui/graph_control.h</header></customwidget>
 </customwidgets>
</ui>
)";

// One call of the callback. The position is stored with it because the next mouse move changes the
// cursor, and the tests check each step of a drag afterwards.
struct Seen {
  int panel, control, event, data1, data2;
  double x, y;  // the cursor position the callback read
};

// The log is shared by the callback, a plain function without access to the fixture, and the
// tests. It lives as long as the process, so it has to be emptied between tests.
std::vector<Seen>& Events() {
  static std::vector<Seen> events;
  return events;
}

int GraphTestCallback(int panel, int control, int event, void*, int data1, int data2) {
  Seen s{panel, control, event, data1, data2, 0.0, 0.0};
  // For these two events data1 is the cursor number, so the position can be read while the event
  // is being handled. Other events keep 0, 0.
  if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT) {
    GetGraphCursor(panel, control, data1, &s.x, &s.y);
  }
  Events().push_back(s);
  return 0;
}

// Keeps the order of arrival, so index 0 is the first event of its kind. The result is a copy and
// survives a later clearing of the log.
std::vector<Seen> EventsOf(int event) {
  std::vector<Seen> out;
  std::copy_if(Events().begin(), Events().end(), std::back_inserter(out),
               [event](const Seen& s) { return s.event == event; });
  return out;
}

// Writes the panel description to a temporary file and loads it anew for each test, so cursors,
// plots and axis settings never carry over from one test to the next.
class GraphPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath("graphs.uir");
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(kPanelFile);
    // Closing flushes the buffered text, so LoadPanel reads a complete file.
    file.close();
    // The panel file refers to the callback by name only, so the name is made known before
    // loading.
    RegisterCallbacks({{"GraphTestCallback", GraphTestCallback}});
    panel_ = LoadPanel(0, path.toStdString(), 1);
    ASSERT_GT(panel_, 0);
    // The panel keeps ownership of both graphs. The fixture only borrows the pointers and never
    // deletes them.
    spectrum_ = CtrlAs<GraphControl>(panel_, kSpectrum);
    two_ = CtrlAs<GraphControl>(panel_, kTwoCursors);
    ASSERT_NE(spectrum_, nullptr);
    ASSERT_NE(two_, nullptr);
    // Drops whatever loading may have logged, so a test counts only the events it causes itself.
    Events().clear();
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed; panel_ is then not positive if no
    // panel was loaded, and there is nothing to discard.
    if (panel_ > 0) DiscardPanel(panel_);
    Events().clear();
  }

  QTemporaryDir dir_;
  int panel_ = 0;
  GraphControl* spectrum_ = nullptr;
  GraphControl* two_ = nullptr;
};

TEST_F(GraphPanelTest, CallsReachTheGraphByPanelAndControl) {
  const std::vector<double> y{1, 5, 3};
  // Plot calls return a positive handle on success, and a later plot gets a higher one than an
  // earlier plot, as the next check shows.
  const int h = PlotY(panel_, kSpectrum, y, VAL_BLUE);
  ASSERT_GT(h, 0);
  EXPECT_GT(PlotXY(panel_, kSpectrum, y, y, VAL_RED, PlotStyle::Dots), h);
  EXPECT_GT(PlotRectangle(panel_, kSpectrum, 1, 1, 2, 2, VAL_GREEN, 0x80FF80), 0);
  EXPECT_GT(PlotArc(panel_, kSpectrum, 1, 1, 2, 2, VAL_GREEN, VAL_TRANSPARENT), 0);
  EXPECT_GT(PlotPoint(panel_, kSpectrum, 1, 1, VAL_WHITE), 0);
  int count = 0;
  ASSERT_EQ(GetNumGraphPlots(panel_, kSpectrum, &count), UIE_NO_ERROR);
  // Two curves, a rectangle, an arc and a point: shapes count as plots just as curves do.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(DeleteGraphPlot(panel_, kSpectrum, h, Redraw::Delayed), UIE_NO_ERROR);
  // Delaying the redraw does not delay the removal: the handle is already unknown to this second
  // call.
  EXPECT_LT(DeleteGraphPlot(panel_, kSpectrum, h), 0);
  // No x values against three y values: unequal lengths are refused.
  EXPECT_EQ(PlotXY(panel_, kSpectrum, std::vector<double>{}, y, VAL_RED), UIE_BAD_VALUE);

  ASSERT_EQ(SetGraphCursor(panel_, kSpectrum, 11, 37.5, 1.0), UIE_NO_ERROR);
  double x = 0, cy = 0;
  ASSERT_EQ(GetGraphCursor(panel_, kSpectrum, 11, &x, &cy), UIE_NO_ERROR);
  EXPECT_EQ(x, 37.5);
  EXPECT_EQ(cy, 1.0);
  // The graph has 11 cursors numbered from 1, so 12 is the first number past the end.
  EXPECT_EQ(GetGraphCursor(panel_, kSpectrum, 12, &x, nullptr), UIE_BAD_INDEX);

  AxisScaling mode{};
  double lo = 0, hi = 0;
  ASSERT_EQ(GetAxisScalingMode(panel_, kSpectrum, Axis::X, &mode, &lo, &hi), UIE_NO_ERROR);
  // The limits come from the xMin and xMax properties in the panel file; nothing in this test has
  // set them.
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 127);
  // With automatic scaling, equal limits such as 0 and 0 are accepted.
  ASSERT_EQ(SetAxisScalingMode(panel_, kSpectrum, Axis::Y, AxisScaling::AutoScale, 0, 0),
            UIE_NO_ERROR);
  // An output the caller does not want may be null; the other values are still delivered.
  ASSERT_EQ(GetAxisScalingMode(panel_, kSpectrum, Axis::Y, &mode, nullptr, &hi), UIE_NO_ERROR);
  EXPECT_EQ(mode, AxisScaling::AutoScale);
  EXPECT_EQ(RefreshGraph(panel_, kSpectrum), UIE_NO_ERROR);

  // Graph attributes travel through SetCtrlAttribute.
  ASSERT_EQ(SetCtrlAttribute(panel_, kSpectrum, Attr::XLabelGain, 10.0), UIE_NO_ERROR);
  double gain = 0;
  ASSERT_EQ(GetCtrlAttribute(panel_, kSpectrum, Attr::XLabelGain, gain), UIE_NO_ERROR);
  EXPECT_EQ(gain, 10.0);
}

TEST_F(GraphPanelTest, WrongPanelOrControlIsReported) {
  const std::vector<double> y{1, 2};
  double d = 0;
  int n = 0;
  AxisScaling mode{};
  // Each graph call is reduced to its panel and control numbers, so that all of them meet the same
  // three wrong addresses below. The remaining arguments are fixed, and the outputs go to the
  // locals above.
  const std::vector<std::pair<const char*, std::function<int(int, int)>>> calls = {
      {"PlotY", [&](int p, int c) { return PlotY(p, c, y, VAL_RED); }},
      {"PlotXY", [&](int p, int c) { return PlotXY(p, c, y, y, VAL_RED); }},
      {"PlotRectangle", [](int p, int c) { return PlotRectangle(p, c, 0, 0, 1, 1, 0, 0); }},
      {"PlotArc", [](int p, int c) { return PlotArc(p, c, 0, 0, 1, 1, 0, 0); }},
      {"PlotPoint", [](int p, int c) { return PlotPoint(p, c, 0, 0, 0); }},
      {"DeleteGraphPlot", [](int p, int c) { return DeleteGraphPlot(p, c, VAL_ALL_PLOTS); }},
      {"RefreshGraph", [](int p, int c) { return RefreshGraph(p, c); }},
      {"GetNumGraphPlots", [&](int p, int c) { return GetNumGraphPlots(p, c, &n); }},
      {"SetGraphCursor", [](int p, int c) { return SetGraphCursor(p, c, 1, 0, 0); }},
      {"GetGraphCursor", [&](int p, int c) { return GetGraphCursor(p, c, 1, &d, &d); }},
      {"SetAxisScalingMode",
       [](int p, int c) { return SetAxisScalingMode(p, c, Axis::X, AxisScaling::Manual, 0, 1); }},
      {"GetAxisScalingMode",
       [&](int p, int c) { return GetAxisScalingMode(p, c, Axis::X, &mode, &d, &d); }},
  };
  for (const auto& [name, call] : calls) {
    // The control number is a good one here, so the panel alone is at fault.
    EXPECT_EQ(call(panel_ + 1000, kSpectrum), UIE_BAD_PANEL) << name;
    // A control of another type and a number nobody uses give the same error code.
    EXPECT_EQ(call(panel_, kButton), UIE_BAD_CONTROL) << name;
    EXPECT_EQ(call(panel_, 99), UIE_BAD_CONTROL) << name;
  }
}

TEST_F(GraphPanelTest, DraggingTheOnlyDraggableCursorReportsItsPosition) {
  // Starts the cursor well away from the press in the middle of the axis, near 63.5, so taking it
  // cannot depend on being close.
  ASSERT_EQ(SetGraphCursor(panel_, kSpectrum, 11, 10.0, 1.0), UIE_NO_ERROR);
  const QRectF area = spectrum_->plotArea();
  // The only draggable cursor is taken by a press anywhere in the plot area.
  const QPoint press = area.center().toPoint();
  // Rounded to a whole pixel, because the mouse has no finer position. What the cursor reports is
  // therefore near 37.9, not equal to it.
  const QPoint to379 = spectrum_->toPixel(37.9, 500).toPoint();
  // Leaves the plot area on two sides at once, to the right and, since pixel rows count downwards,
  // at the top.
  const QPoint beyond(static_cast<int>(area.right()) + 40, static_cast<int>(area.top()) - 30);
  QTest::mousePress(spectrum_, Qt::LeftButton, {}, press);
  QTest::mouseMove(spectrum_, to379);
  QTest::mouseMove(spectrum_, beyond);
  QTest::mouseRelease(spectrum_, Qt::LeftButton, {}, beyond);

  const auto changes = EventsOf(EVENT_VAL_CHANGED);
  // The press itself moves the cursor and so does each of the two moves. The release adds no
  // further change; it only commits.
  ASSERT_EQ(changes.size(), 3u);
  for (const Seen& s : changes) {
    EXPECT_EQ(s.panel, panel_);
    EXPECT_EQ(s.control, kSpectrum);
    EXPECT_EQ(s.data1, 11);  // the cursor number
  }
  // Converting the same pixel again gives the value the graph must have used, so the exact spot of
  // the press need not be known.
  EXPECT_DOUBLE_EQ(changes[0].x, spectrum_->toAxis(press).x());
  EXPECT_DOUBLE_EQ(changes[1].x, spectrum_->toAxis(to379).x());
  // The graph is 380 pixels wide for 127 units, so one pixel is at least a third of a unit. Half a
  // unit leaves room for the rounding.
  EXPECT_NEAR(changes[1].x, 37.9, 0.5);
  EXPECT_NEAR(changes[1].y, 500, 4);
  // Past the plot area the cursor stops at the axis ends.
  EXPECT_EQ(changes[2].x, 127.0);
  // Above the plot area means past the upper end of the y axis, so y stops at its maximum of 1024.
  EXPECT_EQ(changes[2].y, 1024.0);

  const auto commits = EventsOf(EVENT_COMMIT);
  // However many moves a drag has, it ends in a single commit, which carries the final position.
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].data1, 11);
  EXPECT_EQ(commits[0].x, 127.0);
  EXPECT_TRUE(Events().back().event == EVENT_COMMIT);
  // The click itself reaches the program once, through the panel's event filter.
  EXPECT_EQ(EventsOf(EVENT_LEFT_CLICK).size(), 1u);

  // Other cursors never move by mouse.
  double x = 0, y = 0;
  GetGraphCursor(panel_, kSpectrum, 1, &x, &y);
  // Cursor 1 was not placed by this test, so it must still be at 0 after the drag across the
  // graph.
  EXPECT_EQ(x, 0.0);
}

TEST_F(GraphPanelTest, APressTakesTheDraggableCursorNearestToIt) {
  ASSERT_EQ(SetGraphCursor(panel_, kTwoCursors, 1, 2.0, 2.0), UIE_NO_ERROR);
  ASSERT_EQ(SetGraphCursor(panel_, kTwoCursors, 2, 8.0, 8.0), UIE_NO_ERROR);
  // Clears the log first, so the events read after a drag belong to that drag alone.
  const auto drag = [&](QPoint from, QPoint to) {
    Events().clear();
    QTest::mousePress(two_, Qt::LeftButton, {}, from);
    QTest::mouseMove(two_, to);
    QTest::mouseRelease(two_, Qt::LeftButton, {}, to);
  };

  // Three pixels beside the vertical line of cursor 2.
  const QPoint nearTwo = two_->toPixel(8.0, 5.0).toPoint() + QPoint(3, 0);
  const QPoint target = two_->toPixel(6.0, 4.0).toPoint();
  drag(nearTwo, target);
  auto changes = EventsOf(EVENT_VAL_CHANGED);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().data1, 2);
  // The cursor jumps to the pointer: the three pixels between press and line are not carried along
  // as an offset.
  EXPECT_DOUBLE_EQ(changes.back().x, two_->toAxis(target).x());
  EXPECT_DOUBLE_EQ(changes.back().y, two_->toAxis(target).y());
  double x = 0, y = 0;
  GetGraphCursor(panel_, kTwoCursors, 1, &x, &y);
  // The cursor that was not taken has to stay where it was put.
  EXPECT_EQ(x, 2.0);

  // Near the horizontal line of cursor 1.
  drag(two_->toPixel(9.0, 2.0).toPoint() + QPoint(0, -2), target);
  changes = EventsOf(EVENT_VAL_CHANGED);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().data1, 1);

  // Far from both lines, with two draggable cursors: nothing moves.
  GetGraphCursor(panel_, kTwoCursors, 2, &x, &y);
  // Both cursors now stand at the target near (6, 4), so this press at (4, 9) is 2 units from the
  // vertical lines and 5 from the horizontal ones.
  drag(two_->toPixel(4.0, 9.0).toPoint(), two_->toPixel(1.0, 1.0).toPoint());
  EXPECT_TRUE(EventsOf(EVENT_VAL_CHANGED).empty());
  EXPECT_TRUE(EventsOf(EVENT_COMMIT).empty());
  double x2 = 0, y2 = 0;
  GetGraphCursor(panel_, kTwoCursors, 2, &x2, &y2);
  // Compared exactly with the position read before the drag, as an untouched cursor keeps the same
  // doubles.
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);

  // A right press drags nothing.
  Events().clear();
  QTest::mousePress(two_, Qt::RightButton, {}, nearTwo);
  QTest::mouseRelease(two_, Qt::RightButton, {}, nearTwo);
  EXPECT_TRUE(EventsOf(EVENT_VAL_CHANGED).empty());

  // Switched off by the program, cursor 2 leaves cursor 1 the only one to take.
  ASSERT_EQ(SetCtrlAttribute(panel_, kTwoCursors, Attr::ActiveCursor, 2), UIE_NO_ERROR);
  // CursorEnabled acts on the cursor that ActiveCursor names, so the selection has to come first;
  // swapped, it could switch off the wrong cursor.
  ASSERT_EQ(SetCtrlAttribute(panel_, kTwoCursors, Attr::CursorEnabled, 0), UIE_NO_ERROR);
  // At (9, 9) the press is 3 units or more from the lines of cursor 1, yet takes it: with a single
  // candidate left, distance no longer counts.
  drag(two_->toPixel(9.0, 9.0).toPoint(), two_->toPixel(7.0, 7.0).toPoint());
  changes = EventsOf(EVENT_VAL_CHANGED);
  ASSERT_FALSE(changes.empty());
  // Checks each change rather than the last one, so that cursor 2 cannot have moved even briefly.
  for (const Seen& s : changes) EXPECT_EQ(s.data1, 1);
}

}  // namespace
