// Panels from a panel file, child panels, tab pages as panels.
#include <QCoreApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <string>

#include "ui/qt_bridge.h"
#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// The fixture has loaded both panels and shown neither, so this checks their state before the
// first DisplayPanel. The child was loaded with main_ as its parent, which makes its widget an
// ordinary child of the top panel's widget instead of a window.
TEST_F(UiTest, LoadPanelMakesTopLevelAndChildPanels) {
  QWidget* top = PanelWidget(main_);
  QWidget* child = PanelWidget(child_);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(top->isWindow());
  EXPECT_TRUE(top->isHidden()) << "a loaded panel waits for DisplayPanel";
  EXPECT_FALSE(child->isWindow());
  EXPECT_EQ(child->parentWidget(), top);

  std::string title;
  EXPECT_EQ(GetPanelAttribute(main_, Attr::Title, title), 0);
  EXPECT_EQ(title, "Test panel");
  int value = 0;
  EXPECT_EQ(GetPanelAttribute(main_, Attr::Width, value), 0);
  EXPECT_EQ(value, 640);
  // Position and size come from the fixture's geometry. For the child that is x 420 and y 380, so
  // Left reads 420 and Top reads 380.
  EXPECT_EQ(GetPanelAttribute(child_, Attr::Top, value), 0);
  EXPECT_EQ(value, 380);
  EXPECT_EQ(GetPanelAttribute(child_, Attr::Left, value), 0);
  EXPECT_EQ(value, 420);

  // Controls are numbered per panel: number 1 is a different control on each.
  EXPECT_NE(CtrlWidget(main_, BTNrun), nullptr);
  EXPECT_NE(CtrlWidget(child_, CHILD_BTNchild), nullptr);
  EXPECT_NE(CtrlWidget(main_, BTNrun), CtrlWidget(child_, CHILD_BTNchild));

  EXPECT_EQ(DisplayPanel(main_), 0);
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(HidePanel(main_), 0);
  EXPECT_FALSE(top->isVisible());
}

// The marker value is turned into a real position that reads back. With a parent of 640 by 480 and
// a child of 200 by 90, top becomes 195 and left 220.
TEST_F(UiTest, ChildPanelCentresInItsParent) {
  ASSERT_EQ(SetPanelPos(child_, VAL_AUTO_CENTER, VAL_AUTO_CENTER), 0);
  int top = 0, left = 0;
  GetPanelAttribute(child_, Attr::Top, top);
  GetPanelAttribute(child_, Attr::Left, left);
  EXPECT_EQ(top, (480 - 90) / 2);
  EXPECT_EQ(left, (640 - 200) / 2);
}

// The name has no folder, so this test needs that panel file, with a panel numbered 1, beside the
// program. It uses no fixture and therefore discards its own panel.
TEST(LoadPanel, RelativeNameIsTakenFromTheProgramFolder) {
  const int panel = LoadPanel(0, "VELMAR-ScopeV20.uir", 1);
  ASSERT_GT(panel, 0);
  EXPECT_EQ(DiscardPanel(panel), 0);
}

// One load that must fail. LoadPanel returns either a handle above zero or an error code, so a
// single expected number covers the whole result.
struct LoadCase {
  const char* what;
  std::string content;  // written to a file; empty name: no file at all
  const char* name;
  int panelNumber;
  int expected;
};

TEST(LoadPanel, Errors) {
  // The inner widget carries no panelNumber property. Asking for panel 0 must not match it, so a
  // missing number may not be taken as a zero.
  const std::string unnumbered =
      "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">"
      "<widget class=\"QWidget\" name=\"loose\"/></widget></ui>";
  const std::string full = FixtureText();
  const LoadCase cases[] = {
      {"missing file", "", "", 1, UIE_FILE_NOT_FOUND},
      {"empty file", "", "empty.uir", 1, UIE_BAD_FILE},
      {"cut short", full.substr(0, full.size() / 2), "cut.uir", 1, UIE_BAD_FILE},
      {"not a panel file", "\x01\x02garbage<<>>", "garbage.uir", 1, UIE_BAD_FILE},
      {"no such panel", full, "good.uir", 3, UIE_PANEL_NOT_FOUND},
      {"panel 0 is no panel", unnumbered, "loose.uir", 0, UIE_PANEL_NOT_FOUND},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty name selects a path that is not written, which is how a missing file differs from
    // the next case, a file that exists with no bytes in it.
    const std::string path = std::string(c.name).empty() ? TempDir() + "/does-not-exist.uir"
                                                         : WriteTempFile(c.name, c.content);
    const int panel = LoadPanel(0, path, c.panelNumber);
    EXPECT_EQ(panel, c.expected);
    // Should a load succeed against expectation, its panel is discarded here so that it does not
    // stay around for the following cases.
    if (panel > 0) DiscardPanel(panel);
  }
  EXPECT_EQ(LoadPanel(0, TempDir(), 1), UIE_BAD_FILE) << "a folder is no panel file";
  EXPECT_EQ(LoadPanel(9999, FixtureFile(), 1), UIE_BAD_PANEL) << "no such parent";
}

// Only the top panel is discarded, yet the handles of its child panel and of both tab pages must
// end with it. The QPointer turns null when its widget is destroyed, which shows that the widget
// went as well as the handle.
TEST_F(UiTest, DiscardingAParentDropsItsChildAndPageHandles) {
  QPointer<QWidget> child = PanelWidget(child_);
  // A copy is kept because main_ is zeroed below, while the loop still needs the old number to
  // show that it is refused.
  const int main = main_;
  ASSERT_EQ(DiscardPanel(main_), 0);
  // TearDown discards main_ when it is above zero. Zeroing it keeps the handle from being
  // discarded a second time.
  main_ = 0;
  EXPECT_TRUE(child.isNull());
  for (int handle : {main, child_, page1_, page2_}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(PanelWidget(handle), nullptr);
    EXPECT_EQ(DisplayPanel(handle), UIE_BAD_PANEL);
    EXPECT_EQ(DiscardPanel(handle), UIE_BAD_PANEL);
  }
  EXPECT_EQ(SetCtrlVal(child_, CHILD_TEXTchild, "x"), UIE_BAD_PANEL);
  EXPECT_EQ(SetCtrlVal(page1_, PAGE1_NUMpage, 1), UIE_BAD_PANEL);
  EXPECT_EQ(SetCtrlVal(main, BTNrun, "x"), UIE_BAD_PANEL);
}

// The press reaches the program before Qt hands it to the button.
int DiscardOwnPanelOnPress(int panel, int, int event, void*, int, int) {
  // Only the press discards the panel. Other events that reach this callback do nothing, so the
  // panel is not discarded again.
  if (event == EVENT_LEFT_CLICK) {
    DiscardPanel(panel);
    ProcessSystemEvents();  // as a callback that waits for the sensor does
  }
  return 0;
}

// A callback may discard the panel its click came from while Qt still handles
// that click: the handles go at once, the widgets once the click is done.
TEST_F(UiTest, ACallbackMayDiscardItsOwnPanel) {
  ShowMain();
  // The panel is already loaded at this point, so the test relies on a new registration under the
  // same name reaching existing controls. The recorder is put back right after the click.
  RegisterCallbacks({{"UiTestCb", DiscardOwnPanelOnPress}});
  QPointer<QWidget> top = PanelWidget(main_);
  QTest::mouseClick(W(main_, BTNrun), Qt::LeftButton);
  RegisterCallbacks({{"UiTestCb", RecordEvent}});
  EXPECT_EQ(PanelWidget(main_), nullptr);
  EXPECT_EQ(SetCtrlVal(main_, BTNrun, "x"), UIE_BAD_PANEL);
  // Deletion put off with deleteLater waits for an event loop, and the test body runs none.
  // Sending the pending deferred deletes by hand lets the widget go before the QPointer is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(top.isNull());
  main_ = 0;
}

// The opposite direction: the parent outlives its child. The tab pages belong to the main panel,
// so they must go on taking values too.
TEST_F(UiTest, DiscardingAChildKeepsTheParent) {
  ASSERT_EQ(DiscardPanel(child_), 0);
  EXPECT_EQ(PanelWidget(child_), nullptr);
  EXPECT_NE(PanelWidget(main_), nullptr);
  EXPECT_EQ(SetCtrlVal(main_, STRINGname, "still here"), 0);
  EXPECT_EQ(SetCtrlVal(page1_, PAGE1_NUMpage, 3), 0);
}

TEST_F(UiTest, TabPagesArePanelsOfTheirOwn) {
  EXPECT_GT(page1_, 0);
  EXPECT_GT(page2_, 0);
  EXPECT_NE(page1_, page2_);
  EXPECT_NE(page1_, main_);
  int count = 0;
  EXPECT_EQ(GetNumTabPages(main_, TABpages, &count), 0);
  EXPECT_EQ(count, 2);

  // Number 1 names a different control on each page and on the panel.
  EXPECT_EQ(SetCtrlVal(page1_, PAGE1_NUMpage, 12.5), 0);
  EXPECT_EQ(SetCtrlVal(page2_, PAGE2_STRINGpage, "two"), 0);
  double number = 0;
  std::string text;
  EXPECT_EQ(GetCtrlVal(page1_, PAGE1_NUMpage, number), 0);
  EXPECT_EQ(number, 12.5);
  EXPECT_EQ(GetCtrlVal(page2_, PAGE2_STRINGpage, text), 0);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(GetCtrlVal(main_, BTNrun, text), 0);
  EXPECT_EQ(text, "RUN");

  int page = 0;
  // The two pages have the indexes 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(GetPanelHandleFromTabPage(main_, TABpages, 2, &page), UIE_BAD_INDEX);
  EXPECT_EQ(GetPanelHandleFromTabPage(main_, TABpages, -1, &page), UIE_BAD_INDEX);
  // NUMgain exists but is a spin box. The error names the control even though index 0 would be
  // valid for a tab control.
  EXPECT_EQ(GetPanelHandleFromTabPage(main_, NUMgain, 0, &page), UIE_BAD_CONTROL);
}

// Page changes made by the program must stay silent. SetUp emptied the event list, so the last
// check covers everything done here, including the refused indexes.
TEST_F(UiTest, ActiveTabPageChangesWithoutAnEvent) {
  int index = -1;
  EXPECT_EQ(GetActiveTabPage(main_, TABpages, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(SetActiveTabPage(main_, TABpages, 1), 0);
  EXPECT_EQ(GetActiveTabPage(main_, TABpages, &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(SetActiveTabPage(main_, TABpages, 2), UIE_BAD_INDEX);
  EXPECT_EQ(SetActiveTabPage(main_, TABpages, -1), UIE_BAD_INDEX);
  EXPECT_EQ(SetActiveTabPage(main_, NUMgain, 0), UIE_BAD_CONTROL);
  EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, TabPageVisibleAndDimmed) {
  auto* tabs = qobject_cast<QTabWidget*>(W(main_, TABpages));
  ASSERT_NE(tabs, nullptr);
  int value = -1;
  EXPECT_EQ(GetTabPageAttribute(main_, TABpages, 1, Attr::Visible, value), 0);
  EXPECT_EQ(value, 1);

  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 1, Attr::Visible, 0), 0);
  EXPECT_FALSE(tabs->isTabVisible(1));
  EXPECT_EQ(GetTabPageAttribute(main_, TABpages, 1, Attr::Visible, value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 1, Attr::Visible, 1), 0);
  EXPECT_TRUE(tabs->isTabVisible(1));

  // Dimmed is the reverse of Qt's enabled flag: 1 disables the tab and 0 enables it again. The
  // checks look at both the Qt widget and the value read back.
  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 0, Attr::Dimmed, 1), 0);
  EXPECT_FALSE(tabs->isTabEnabled(0));
  EXPECT_EQ(GetTabPageAttribute(main_, TABpages, 0, Attr::Dimmed, value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 0, Attr::Dimmed, 0), 0);
  EXPECT_TRUE(tabs->isTabEnabled(0));

  // TextBold is an attribute that table cells take, but a tab page refuses it. The line after
  // shows that a bad page index has an error code of its own.
  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 0, Attr::TextBold, 1), UIE_BAD_ATTRIBUTE);
  EXPECT_EQ(SetTabPageAttribute(main_, TABpages, 5, Attr::Visible, 0), UIE_BAD_INDEX);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace uitest
