// The keyboard alone: on every page Tab reaches every control the operator
// can use, moves on out of every table, and passes read-only displays by.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "support/test_support.h"
#include "ui/led_control.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The control a focused widget belongs to (a spin box's edit field is its spin box).
QWidget* ControlOf(QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (w->property("ctrlNumber").isValid() || qobject_cast<QComboBox*>(w) != nullptr) return w;
  }
  return nullptr;
}

bool IsDisplay(const QWidget* w) {
  if (qobject_cast<const LedControl*>(w) != nullptr) return true;
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return spin->isReadOnly();
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->isReadOnly();
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(w)) return box->isReadOnly();
  if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
    return view->editTriggers() == QAbstractItemView::NoEditTriggers;
  }
  return false;
}

// What the operator can work with the keyboard: buttons and switches, lists,
// numbers and texts that take input, sliders, editable tables.
bool IsUsable(const QWidget* w) {
  if (IsDisplay(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
         qobject_cast<const QSlider*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr;
}

std::string NameOf(const QWidget* w) {
  return w == nullptr ? "(nothing)" : w->objectName().toStdString();
}

class TabChainTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartUp(), 0);
    window_ = PanelWidget(pPA);
    ASSERT_NE(window_, nullptr);
    QApplication::setActiveWindow(window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  }
  void TearDown() override { ShutDown(); }

  // Presses Tab from the first control until the focus comes round again:
  // the controls it visited, in order. A trap (Tab that stays put, or no way
  // back to the start) fails the test.
  std::vector<QWidget*> WalkTheChain() {
    QWidget* first = nullptr;
    for (QWidget* w = window_->nextInFocusChain(); w != window_; w = w->nextInFocusChain()) {
      if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisible() && w->isEnabled()) {
        first = w;
        break;
      }
    }
    EXPECT_NE(first, nullptr);
    if (first == nullptr) return {};
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{ControlOf(QApplication::focusWidget())};
    for (int press = 0; press < 400; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = ControlOf(QApplication::focusWidget());
      if (now == visited.back()) {
        ADD_FAILURE() << "Tab stays on " << NameOf(now);
        return visited;
      }
      if (now == visited.front()) return visited;
      visited.push_back(now);
    }
    ADD_FAILURE() << "Tab never comes back to " << NameOf(visited.front());
    return visited;
  }

  QWidget* window_ = nullptr;
  ProgramSandbox sandbox_;
};

TEST_F(TabChainTest, EveryPageReachesItsControlsAndLeavesItsTables) {
  // The recorder page is never shown; every other page of both tab controls.
  const std::vector<std::pair<int, int>> pages = {
      {PANEL_TABmain, TABMAIN_PAGE_PARA1},    {PANEL_TABmain, TABMAIN_PAGE_PARA2},
      {PANEL_TABmain, TABMAIN_PAGE_TTAB},     {PANEL_TABmain, TABMAIN_PAGE_CONN},
      {PANEL_TABgraph, TABGRAPH_PAGE_VISP},   {PANEL_TABgraph, TABGRAPH_PAGE_SPEC},
      {PANEL_TABgraph, TABGRAPH_PAGE_VIDEO},  {PANEL_TABgraph, TABGRAPH_PAGE_GRAPH2D},
      {PANEL_TABgraph, TABGRAPH_PAGE_GRAPH3D}};
  // A sensor answered: every sensor button is usable.
  for (const auto& [panel, control] :
       std::vector<std::pair<int, int>>{{pPA, PANEL_BTNVideo},
                                        {pPA, PANEL_BTNSend},
                                        {pPA, PANEL_BTNGet},
                                        {pConn, CONN_CBTNAcceptComSetting},
                                        {pConn, CONN_CBTNChangeBaudRate},
                                        {pTTAB, TTAB_ButtonTeach}}) {
    SetCtrlAttribute(panel, control, Attr::Dimmed, 0);
  }
  int usable = 0;
  for (const auto& [tab, page] : pages) {
    SCOPED_TRACE(testing::Message() << "tab control " << tab << " page " << page);
    SetActiveTabPage(pPA, tab, page);
    const std::vector<QWidget*> walk = WalkTheChain();
    const std::set<QWidget*> reached(walk.begin(), walk.end());
    EXPECT_EQ(reached.size(), walk.size()) << "a control comes twice in one round";
    for (QWidget* w : walk) {
      EXPECT_FALSE(w != nullptr && IsDisplay(w)) << "a display is in the chain: " << NameOf(w);
    }
    // What shows now: this page, the other tab control's page, the main panel.
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (ControlOf(w) != w || !w->isVisible() || !w->isEnabled() || !IsUsable(w)) continue;
      ++usable;
      EXPECT_TRUE(reached.contains(w)) << "Tab never reaches " << NameOf(w);
    }
  }
  EXPECT_GT(usable, 100) << "the pages' controls were found";
}

}  // namespace
