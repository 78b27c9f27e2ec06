// Events from real input: mouse and keys on the widgets reach the callbacks
// the way an operator's actions do.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/qt_bridge.h"
#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Sends synthetic mouse and key input to the real widgets and compares the events that the
// recording callback logged, in order and number. An event holds panel, control, kind and two data
// values, with control 0 standing for the panel itself. The log keeps growing during a test, so
// tests clear it just before the step they measure. A click can also move the focus, which is why
// many comparisons leave out the lost-focus events.
class EventTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ShowMain();
    Events().clear();  // showing and activating the window may move the focus
  }
  // No position is given, so QTest clicks the centre of the widget. Tests that need a blank spot
  // pass their own point to QTest instead.
  void click(int panel, int control, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(W(panel, control), button);
  }
  // A double click as the window system reports it: press, release, double click, release.
  static void doubleClick(QWidget* w, Qt::MouseButton button, QPoint pos) {
    // This first press and release make up an ordinary click, so tests expect a single-click event
    // before the double-click one.
    QTest::mousePress(w, button, {}, pos);
    QTest::mouseRelease(w, button, {}, pos);
    QTest::mouseDClick(w, button, {}, pos);
    QTest::mouseRelease(w, button, {}, pos);
  }
};

TEST_F(EventTest, ButtonClickGivesLeftClickThenCommit) {
  click(main_, BTNrun);
  // Comparing whole vectors checks the order and also that nothing else arrived.
  EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
            (std::vector<UiEvent>{{main_, BTNrun, EVENT_LEFT_CLICK, 0, 0},
                                  {main_, BTNrun, EVENT_COMMIT, 0, 0}}));
}

TEST_F(EventTest, CheckableControlsChangeValueThenCommit) {
  for (int control : {BTNtoggle, RBTram, BINSWset}) {
    SCOPED_TRACE(control);
    // Without this the events of the previous control would still be in the list.
    Events().clear();
    click(main_, control);
    EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
              (std::vector<UiEvent>{{main_, control, EVENT_LEFT_CLICK, 0, 0},
                                    {main_, control, EVENT_VAL_CHANGED, 0, 0},
                                    {main_, control, EVENT_COMMIT, 0, 0}}));
    // The value is read back as well, so the change event is known to stand for a real change.
    int value = 0;
    GetCtrlVal(main_, control, value);
    EXPECT_EQ(value, 1);
  }
}

// A dimmed control takes no input at all: no press, no commit, no help click.
TEST_F(EventTest, DimmedControlsGiveNoEvents) {
  SetCtrlAttribute(main_, BTNrun, Attr::Dimmed, 1);
  click(main_, BTNrun);
  click(main_, BTNrun, Qt::RightButton);
  EXPECT_TRUE(EventsWithout(EVENT_LOST_FOCUS).empty());
  // Enabling the button again shows that the silence came from dimming. The single commit below
  // also shows that the earlier clicks were not stored and delivered late.
  SetCtrlAttribute(main_, BTNrun, Attr::Dimmed, 0);
  click(main_, BTNrun);
  EXPECT_EQ(EventsOf(EVENT_COMMIT).size(), 1u);
}

TEST_F(EventTest, ChildPanelControlsReportTheirOwnPanel) {
  click(child_, CHILD_BTNchild);
  // An assertion that ends the test, because the next line reads element 0.
  ASSERT_EQ(EventsOf(EVENT_COMMIT).size(), 1u);
  EXPECT_EQ(EventsOf(EVENT_COMMIT)[0], (UiEvent{child_, CHILD_BTNchild, EVENT_COMMIT, 0, 0}));
}

TEST_F(EventTest, RightClickOnAControlReachesItOnce) {
  click(main_, BTNrun, Qt::RightButton);
  // A right click is not an operation of the button: no commit follows it.
  EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
            (std::vector<UiEvent>{{main_, BTNrun, EVENT_RIGHT_CLICK, 0, 0}}));
}

struct BlankCase {
  const char* what;
  // An index, not a panel handle: 0 is main_, 1 is child_ and 2 is page1_. The test translates it,
  // since the table is written without the handles.
  int panel;     // the panel whose blank area or plain label is clicked
  int control;   // 0: the blank area
  QPoint where;  // in the clicked widget
};

// A click on a panel's blank area, or on a control that has no callback, is
// the panel's: one event for that panel, none for the panels around it.
TEST_F(EventTest, RightClicksOnBlankAreasArePanelEvents) {
  const BlankCase cases[] = {
      {"main panel", 0, 0, QPoint(620, 20)},
      {"child panel", 1, 0, QPoint(150, 70)},
      {"label without callback", 0, TEXTmsg, QPoint(5, 5)},
      {"label on the child panel", 1, CHILD_TEXTchild, QPoint(5, 5)},
      {"LED", 0, LEDrun, QPoint(5, 5)},
      {"tab page", 2, 0, QPoint(200, 100)},
  };
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int panel = c.panel == 0 ? main_ : c.panel == 1 ? child_ : page1_;
    QWidget* w = W(panel, c.control);
    ASSERT_NE(w, nullptr);
    Events().clear();
    QTest::mouseClick(w, Qt::RightButton, {}, c.where);
    // Control 0 is expected even in the rows that click a label or the LED: the panel receives the
    // event as its own, without the id of the control that was hit.
    EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
              (std::vector<UiEvent>{{panel, 0, EVENT_RIGHT_CLICK, 0, 0}}));

    Events().clear();
    // The second press gives only the double-click event, not another right click, so four mouse
    // actions lead to two events.
    doubleClick(w, Qt::RightButton, c.where);
    EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
              (std::vector<UiEvent>{{panel, 0, EVENT_RIGHT_CLICK, 0, 0},
                                    {panel, 0, EVENT_RIGHT_DOUBLE_CLICK, 0, 0}}));
  }
}

TEST_F(EventTest, ClickOnAPageWithoutCallbackReachesNobody) {
  // The second page has to be in front before it can be clicked.
  SetActiveTabPage(main_, TABpages, 1);
  QTest::mouseClick(W(page2_, 0), Qt::RightButton, {}, QPoint(200, 120));
  EXPECT_TRUE(EventsWithout(EVENT_LOST_FOCUS).empty())
      << "not the tab control's click, nor the main panel's";
}

TEST_F(EventTest, LeftClickOnBlankAreaIsAPanelEvent) {
  QTest::mouseClick(W(main_, 0), Qt::LeftButton, {}, QPoint(620, 20));
  ASSERT_EQ(EventsOf(EVENT_LEFT_CLICK).size(), 1u);
  EXPECT_EQ(EventsOf(EVENT_LEFT_CLICK)[0], (UiEvent{main_, 0, EVENT_LEFT_CLICK, 0, 0}));
}

TEST_F(EventTest, LostFocusWhenTheFocusMoves) {
  // Gives the string control the focus first. The clear below then drops what this click caused,
  // so only the move to the other control is measured.
  click(main_, STRINGname);
  ASSERT_TRUE(W(main_, STRINGname)->hasFocus());
  Events().clear();
  click(main_, NUMgain);
  const auto lost = EventsOf(EVENT_LOST_FOCUS);
  ASSERT_EQ(lost.size(), 1u);
  // The event names the control that lost the focus, not the one that gained it.
  EXPECT_EQ(lost[0], (UiEvent{main_, STRINGname, EVENT_LOST_FOCUS, 0, 0}));

  // Inside one control (the spin box's own edit field) the focus stays put.
  Events().clear();
  // The edit field is a child widget of the spin box, so Qt may move the focus between the two.
  // Both belong to one control, and no event may come of it.
  QTest::mouseClick(W(main_, NUMgain)->findChild<QLineEdit*>(), Qt::LeftButton);
  EXPECT_TRUE(EventsOf(EVENT_LOST_FOCUS).empty());
}

TEST_F(EventTest, NumericEditGivesValueChangedAndCommit) {
  auto* spin = qobject_cast<QDoubleSpinBox*>(W(main_, NUMgain));
  click(main_, NUMgain);
  // Typing then replaces the old number instead of adding digits to it.
  spin->selectAll();
  Events().clear();
  QTest::keyClicks(spin, "42.5");
  EXPECT_TRUE(Events().empty()) << "no event while typing";
  QTest::keyClick(spin, Qt::Key_Return);
  // Return delivers both events, once for the whole entry and not once for each of the four keys.
  EXPECT_EQ(Events(), (std::vector<UiEvent>{{main_, NUMgain, EVENT_VAL_CHANGED, 0, 0},
                                            {main_, NUMgain, EVENT_COMMIT, 0, 0}}));
  double value = 0;
  GetCtrlVal(main_, NUMgain, value);
  EXPECT_EQ(value, 42.5);
}

TEST_F(EventTest, StringEditCommitsOncePerChange) {
  auto* edit = qobject_cast<QLineEdit*>(W(main_, STRINGname));
  click(main_, STRINGname);
  Events().clear();
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Return);  // nothing changed since
  // Three typed letters and two Returns make one commit.
  EXPECT_EQ(EventsOf(EVENT_COMMIT),
            (std::vector<UiEvent>{{main_, STRINGname, EVENT_COMMIT, 0, 0}}));
}

TEST_F(EventTest, KeysOnSlideAndRingChangeValueAndCommit) {
  for (int control : {SLIDEpower, DROPmode}) {
    SCOPED_TRACE(control);
    // Done before the clear, so a lost-focus event from the previous control is not in the list
    // and Events() can be compared unfiltered.
    W(main_, control)->setFocus();
    Events().clear();
    QTest::keyClick(W(main_, control), control == SLIDEpower ? Qt::Key_Right : Qt::Key_Down);
    EXPECT_EQ(Events(), (std::vector<UiEvent>{{main_, control, EVENT_VAL_CHANGED, 0, 0},
                                              {main_, control, EVENT_COMMIT, 0, 0}}));
  }
  double value = 0;
  GetCtrlVal(main_, SLIDEpower, value);
  EXPECT_DOUBLE_EQ(value, 0.1);
  GetCtrlVal(main_, DROPmode, value);
  // A ring reads as the value belonging to the selected item, not as the number of steps taken.
  EXPECT_EQ(value, 20);
}

TEST_F(EventTest, TabChangeReportsOldAndNewPage) {
  auto* tabs = qobject_cast<QTabWidget*>(W(main_, TABpages));
  QTabBar* bar = tabs->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  // Clicks the middle of the second tab, because setting the page from the program would not
  // exercise the operator's path.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  const auto changes = EventsOf(EVENT_ACTIVE_TAB_CHANGE);
  ASSERT_EQ(changes.size(), 1u);
  // The first data value is the page left, the second the page entered, both counted from 0.
  EXPECT_EQ(changes[0], (UiEvent{main_, TABpages, EVENT_ACTIVE_TAB_CHANGE, 0, 1}));

  // After a change by the program the next event starts from the program's page.
  SetActiveTabPage(main_, TABpages, 0);
  Events().clear();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  ASSERT_EQ(EventsOf(EVENT_ACTIVE_TAB_CHANGE).size(), 1u);
  // The first click left page 1 in front and the program then went back to 0. If the last page
  // were remembered from operator clicks alone, this would be 1.
  EXPECT_EQ(EventsOf(EVENT_ACTIVE_TAB_CHANGE)[0].data1, 0);
}

TEST_F(EventTest, PageControlsReportTheirPage) {
  SetActiveTabPage(main_, TABpages, 1);
  click(page2_, PAGE2_BTNpage);
  ASSERT_EQ(EventsOf(EVENT_COMMIT).size(), 1u);
  // The button reports the page as its panel, not the main panel or the tab control that holds the
  // page.
  EXPECT_EQ(EventsOf(EVENT_COMMIT)[0], (UiEvent{page2_, PAGE2_BTNpage, EVENT_COMMIT, 0, 0}));
}

TEST_F(EventTest, ClosingAPanelWithACallbackIsTheProgramsDecision) {
  QWidget* w = W(main_, 0);
  // The close request reaches the callback as an event and is refused at the widget, so close()
  // returns false. Hiding the panel is left to the program.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible()) << "the panel stays open";
  EXPECT_EQ(EventsOf(EVENT_CLOSE), (std::vector<UiEvent>{{main_, 0, EVENT_CLOSE, 0, 0}}));
}

TEST_F(EventTest, FallbackCallbackAnswersHelpOnlyControls) {
  SetFallbackCallback(RecordEvent);
  // This control has a help text but no callback of its own, so the fallback gets the click, with
  // the control's id kept.
  click(main_, STRINGhelp, Qt::RightButton);
  EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
            (std::vector<UiEvent>{{main_, STRINGhelp, EVENT_RIGHT_CLICK, 0, 0}}));

  // A control with neither callback nor help text leaves the click to its panel.
  Events().clear();
  QTest::mouseClick(W(main_, TEXTmsg), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(EventsWithout(EVENT_LOST_FOCUS),
            (std::vector<UiEvent>{{main_, 0, EVENT_RIGHT_CLICK, 0, 0}}));

  // A callback name the program never registered also falls back.
  SetCtrlAttribute(main_, TEXTmsg, Attr::CallbackName, std::string("NotRegistered"));
  Events().clear();
  // Both data values reach the fallback unchanged.
  EXPECT_EQ(DeliverEvent(main_, TEXTmsg, EVENT_COMMIT, 1, 2), 0);
  EXPECT_EQ(Events(), (std::vector<UiEvent>{{main_, TEXTmsg, EVENT_COMMIT, 1, 2}}));

  // Without a fallback a help-only control delivers nothing.
  SetFallbackCallback(nullptr);
  Events().clear();
  click(main_, STRINGhelp, Qt::RightButton);
  // The click does not pass on to the main panel either, unlike one on a control that has neither
  // callback nor help text.
  EXPECT_TRUE(EventsWithout(EVENT_LOST_FOCUS).empty());
}

TEST_F(EventTest, DeliverEventCallsTheNamedCallback) {
  // Delivers without any widget input, so the ids and data can be chosen freely.
  EXPECT_EQ(DeliverEvent(main_, BTNrun, EVENT_COMMIT, 4, 5), 0);
  EXPECT_EQ(DeliverEvent(main_, 0, EVENT_CLOSE), 0);
  // An unknown control also returns 0, so the result does not tell whether a callback ran. The log
  // does: three calls leave two events.
  EXPECT_EQ(DeliverEvent(main_, 99, EVENT_COMMIT), 0) << "no such control";
  EXPECT_EQ(Events(), (std::vector<UiEvent>{{main_, BTNrun, EVENT_COMMIT, 4, 5},
                                            {main_, 0, EVENT_CLOSE, 0, 0}}));
  EXPECT_EQ(FindCallback("UiTestCb"), &RecordEvent);
  // An unregistered name gives a null pointer, which a caller has to check before using it.
  EXPECT_EQ(FindCallback("missing"), nullptr);
}

}  // namespace
}  // namespace uitest
