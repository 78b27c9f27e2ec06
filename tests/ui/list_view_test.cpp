// The list control of many rows: it asks for the texts of the rows in view
// only, keeps the operator's row and place while rows drop out at the front
// and come at the end, and follows the newest row when shown to its end.

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "ui/events.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/qt_bridge.h"
#include "ui_fixture.h"

namespace {

constexpr int kList = 2;

std::string ListFile() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
         "<class>ListTest</class>\n<widget class=\"QWidget\" name=\"ListTest\">\n"
         "<widget class=\"QWidget\" name=\"PANELlist\">\n"
         "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>400</width><height>300</height>"
         "</rect></property>\n"
         "<property name=\"panelNumber\" stdset=\"0\"><number>1</number></property>\n"
         "<widget class=\"ListControl\" name=\"LISTrows\">\n"
         "<property "
         "name=\"geometry\"><rect><x>10</x><y>10</y><width>380</width><height>200</height>"
         "</rect></property>\n"
         "<property name=\"ctrlNumber\" stdset=\"0\"><number>2</number></property>\n"
         "<property name=\"ctrlName\" stdset=\"0\"><string>LISTrows</string></property>\n"
         "<property name=\"callback\" stdset=\"0\"><string>UiTestCb</string></property>\n"
         "</widget>\n</widget>\n</widget>\n</ui>\n";
}

int cellsAsked = 0;

std::string Cell(std::uint64_t row, int column) {
  ++cellsAsked;
  return (column == 0 ? "row " : "col ") + std::to_string(row);
}

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCallbacks({{"UiTestCb", uitest::RecordEvent}});
    panel_ = LoadPanel(0, uitest::WriteTempFile("list.uir", ListFile()), 1);
    ASSERT_GT(panel_, 0);
    ASSERT_EQ(
        SetListColumns(panel_, kList, {{"ROW", "row 99999"}, {"COLUMN", "col 99999", true}}, Cell),
        0);
    DisplayPanel(panel_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PanelWidget(panel_)));
    uitest::Events().clear();
  }
  void TearDown() override {
    DiscardPanel(panel_);
    uitest::Events().clear();
  }

  // The first row in view, by its number; -1 for none.
  std::int64_t TopRow() {
    auto* view = qobject_cast<QAbstractItemView*>(CtrlWidget(panel_, kList));
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    std::uint64_t first = 0;
    GetListRows(panel_, kList, &first, nullptr);
    return top.isValid() ? static_cast<std::int64_t>(first) + top.row() : -1;
  }

  void Show() { QCoreApplication::processEvents(); }

  int panel_ = 0;
};

TEST_F(ListViewTest, AsksForTheRowsInViewOnly) {
  cellsAsked = 0;
  ASSERT_EQ(SetListRows(panel_, kList, 0, 10000), 0);
  Show();
  std::string text;
  ASSERT_EQ(GetListVisibleText(panel_, kList, text), 0);
  // Shown to its end, the newest row is in view.
  EXPECT_NE(text.find("row 9999\tcol 9999\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("row 0\t"), std::string::npos);
  // A screenful of rows, a few times over for sizing and painting, not ten thousand.
  EXPECT_GT(cellsAsked, 0);
  EXPECT_LT(cellsAsked, 1000);

  EXPECT_EQ(SetListRows(panel_, 99, 0, 1), UIE_BAD_CONTROL);
  EXPECT_EQ(SetListRows(-3, kList, 0, 1), UIE_BAD_PANEL);
}

TEST_F(ListViewTest, RowsDroppingOutInFrontLeaveTheOperatorsRowAndPlace) {
  SetListRows(panel_, kList, 0, 1000);
  Show();
  // The operator scrolls back and picks a row.
  auto* view = qobject_cast<QAbstractItemView*>(CtrlWidget(panel_, kList));
  view->scrollTo(view->model()->index(400, 0), QAbstractItemView::PositionAtTop);
  Show();
  ASSERT_EQ(TopRow(), 400);
  ASSERT_EQ(SetListSelectedRow(panel_, kList, 405), 0);
  // The program moved the selection: no event.
  EXPECT_TRUE(uitest::EventsOf(EVENT_VAL_CHANGED).empty());

  // 300 rows drop out at the front, 300 come at the end.
  SetListRows(panel_, kList, 300, 1000);
  Show();
  std::int64_t selected = -1;
  GetListSelectedRow(panel_, kList, &selected);
  EXPECT_EQ(selected, 405);
  EXPECT_EQ(TopRow(), 400);

  // The selected row drops out: nothing is selected, and nothing is told.
  SetListRows(panel_, kList, 500, 1000);
  Show();
  GetListSelectedRow(panel_, kList, &selected);
  EXPECT_EQ(selected, -1);
  EXPECT_TRUE(uitest::EventsOf(EVENT_VAL_CHANGED).empty());

  // Back at the end, the list follows the newest rows again.
  view->scrollToBottom();
  SetListRows(panel_, kList, 600, 1000);
  Show();
  std::string text;
  GetListVisibleText(panel_, kList, text);
  EXPECT_NE(text.find("row 1599\t"), std::string::npos) << text;

  // Everything gone (a clear): an empty list.
  SetListRows(panel_, kList, 1600, 0);
  Show();
  std::uint64_t first = 0;
  std::uint64_t count = 1;
  GetListRows(panel_, kList, &first, &count);
  EXPECT_EQ(first, 1600u);
  EXPECT_EQ(count, 0u);
  GetListVisibleText(panel_, kList, text);
  EXPECT_EQ(text, "");
}

TEST_F(ListViewTest, TheOperatorsPickIsAValueChange) {
  SetListRows(panel_, kList, 50, 10);
  Show();
  auto* view = qobject_cast<QAbstractItemView*>(CtrlWidget(panel_, kList));
  view->scrollToTop();
  Show();
  const QRect third = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
  const auto changes = uitest::EventsOf(EVENT_VAL_CHANGED);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].panel, panel_);
  EXPECT_EQ(changes[0].control, kList);
  std::int64_t selected = -1;
  GetListSelectedRow(panel_, kList, &selected);
  EXPECT_EQ(selected, 52);
}

}  // namespace
