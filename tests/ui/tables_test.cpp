// Table controls: cells by (column, row), cell and column attributes,
// selection and the context menu.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "ui/qt_bridge.h"
#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Works on the fixture's grid of four rows and three columns. Some helpers read through the
// program's interface and others look at the Qt items directly, so a test can compare what the
// program is told with what the widget holds.
class TableTest : public UiTest {
 protected:
  QTableWidget* table() { return qobject_cast<QTableWidget*>(W(main_, TABLEgrid)); }
  // The program names a cell by column, then row, counting from 1, while Qt takes row, then
  // column, from 0. Cell (2, 3) is therefore Qt's item(2, 1). The result is null for a cell that
  // has no item yet.
  QTableWidgetItem* item(int column, int row) { return table()->item(row - 1, column - 1); }
  std::string text(int column, int row) {
    std::string s;
    // A failed read is reported here, and the helper still returns its string, so the caller's own
    // comparison runs as well.
    EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(column, row), s), 0);
    return s;
  }
  // A cell without an item counts as editable, because QTableWidget lets the operator edit such a
  // cell by default. Only the editable flag is looked at, so a dimmed cell can still count as
  // editable.
  bool editable(int column, int row) {
    const QTableWidgetItem* i = item(column, row);
    return i == nullptr || (i->flags() & Qt::ItemIsEditable);
  }
};

// The same 1.5 goes into all three columns, so the differing texts come from the precision alone:
// none gives 2, two places give 1.50 and one place gives 1.5.
TEST_F(TableTest, NumericCellsFollowTheirColumnsPrecision) {
  // Column precision from the panel file: 0, 2, 1.
  for (int column = 1; column <= 3; ++column) {
    ASSERT_EQ(SetTableCellVal(main_, TABLEgrid, MakePoint(column, 2), 1.5), 0);
  }
  EXPECT_EQ(text(1, 2), "2");
  EXPECT_EQ(text(2, 2), "1.50");
  EXPECT_EQ(text(3, 2), "1.5");
  double value = 0;
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(1, 2), value), 0);
  EXPECT_EQ(value, 1.5) << "the number is kept whole behind its text";
  int word = 0;
  // Reading into an int cuts the fraction off: 49.99 gives 49, where rounding would give 50.
  SetTableCellVal(main_, TABLEgrid, MakePoint(2, 4), 49.99);
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(2, 4), word), 0);
  EXPECT_EQ(word, 49);

  // A cell's own precision wins over its column's, and the text follows at once.
  ASSERT_EQ(SetTableCellAttribute(main_, TABLEgrid, MakePoint(2, 2), Attr::Precision, 3), 0);
  EXPECT_EQ(text(2, 2), "1.500");
  // A changed column precision must also reach a cell that is already filled: 1.5 in column 3 was
  // shown with one place and now reads 2.
  ASSERT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 3, Attr::Precision, 0), 0);
  EXPECT_EQ(text(3, 2), "2");
  EXPECT_TRUE(Events().empty());
}

// A cell remembers whether it holds a text or a number. A text refuses to be read as a number,
// while a cell that was not written to reads as an empty text and also as zero.
TEST_F(TableTest, StringCellsAndEmptyCells) {
  ASSERT_EQ(SetTableCellVal(main_, TABLEgrid, MakePoint(1, 1), "abc"), 0);
  EXPECT_EQ(text(1, 1), "abc");
  double value = 0;
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(1, 1), value), UIE_BAD_VALUE);
  EXPECT_EQ(text(3, 4), "");
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(3, 4), value), 0);
  EXPECT_EQ(value, 0);
  // A number written over a text reads back as the number.
  SetTableCellVal(main_, TABLEgrid, MakePoint(1, 1), 12);
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(1, 1), value), 0);
  EXPECT_EQ(value, 12);
}

TEST_F(TableTest, CellsOutsideTheTable) {
  // Each point is one step outside a single edge: column 0, row 0, column 4 of three and row 5 of
  // four. The other coordinate stays valid, so each bound is tested alone.
  for (const Point cell : {MakePoint(0, 1), MakePoint(1, 0), MakePoint(4, 1), MakePoint(1, 5)}) {
    SCOPED_TRACE(testing::Message() << "column " << cell.x << " row " << cell.y);
    std::string s;
    int i = 0;
    EXPECT_EQ(SetTableCellVal(main_, TABLEgrid, cell, 1), UIE_BAD_INDEX);
    EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, cell, s), UIE_BAD_INDEX);
    EXPECT_EQ(SetTableCellAttribute(main_, TABLEgrid, cell, Attr::TextBold, 1), UIE_BAD_INDEX);
    EXPECT_EQ(GetTableCellAttribute(main_, TABLEgrid, cell, Attr::TextBold, i), UIE_BAD_INDEX);
  }
  // NUMgain exists but is no table, so the control is at fault here and not the cell.
  EXPECT_EQ(SetTableCellVal(main_, NUMgain, MakePoint(1, 1), 1), UIE_BAD_CONTROL);
}

// An attribute with a value to set. The value must differ from the attribute's default, since the
// test also checks that an untouched neighbour does not have it; precision 4, for instance, stands
// against the 2 of the column.
struct CellAttrCase {
  const char* what;
  Attr attr;
  int value;
};

// The cases build up on one cell and are not undone between rounds. After the loop cell (2, 3) is
// bold, dimmed and an indicator all at once, which the checks on the Qt item rely on.
TEST_F(TableTest, CellAttributesReadBackAsSet) {
  const CellAttrCase cases[] = {
      {"bold", Attr::TextBold, 1},
      {"text colour", Attr::TextColor, VAL_RED},
      {"background", Attr::TextBgColor, 0x123456},
      {"dimmed", Attr::Dimmed, 1},
      {"indicator", Attr::CtrlMode, static_cast<int>(CtrlMode::Indicator)},
      {"precision", Attr::Precision, 4},
  };
  const Point cell = MakePoint(2, 3);
  for (const CellAttrCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetTableCellAttribute(main_, TABLEgrid, cell, c.attr, c.value), 0);
    int got = -1;
    EXPECT_EQ(GetTableCellAttribute(main_, TABLEgrid, cell, c.attr, got), 0);
    EXPECT_EQ(got, c.value);
    // The neighbour keeps the default.
    int other = -1;
    GetTableCellAttribute(main_, TABLEgrid, MakePoint(2, 2), c.attr, other);
    EXPECT_NE(other, c.value);
  }
  EXPECT_TRUE(item(2, 3)->font().bold());
  EXPECT_FALSE(item(2, 3)->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(editable(2, 3));
  EXPECT_TRUE(editable(2, 2));
  // Going from indicator to Hot gives the editable flag back although the cell is still dimmed, so
  // mode and dimming act on separate flags.
  ASSERT_EQ(SetTableCellAttribute(main_, TABLEgrid, cell, Attr::CtrlMode,
                                  static_cast<int>(CtrlMode::Hot)),
            0);
  EXPECT_TRUE(editable(2, 3));
  EXPECT_EQ(SetTableCellAttribute(main_, TABLEgrid, cell, Attr::XName, 1), UIE_BAD_ATTRIBUTE);
  EXPECT_TRUE(Events().empty());
}

TEST_F(TableTest, RangeAttributeReachesTheEdges) {
  // The rectangle reads top, left, height, width. Starting at row 2 and column 2 and running to
  // the edges, it covers rows 2 to 4 and columns 2 to 3, six of the twelve cells.
  ASSERT_EQ(SetTableCellRangeAttribute(main_, TABLEgrid, MakeRect(2, 2, VAL_TO_EDGE, VAL_TO_EDGE),
                                       Attr::TextBold, 1),
            0);
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 3; ++column) {
      int bold = -1;
      GetTableCellAttribute(main_, TABLEgrid, MakePoint(column, row), Attr::TextBold, bold);
      EXPECT_EQ(bold, row >= 2 && column >= 2 ? 1 : 0) << "column " << column << " row " << row;
    }
  }
  EXPECT_EQ(SetTableCellRangeAttribute(main_, TABLEgrid, MakeRect(1, 1, 0, 0), Attr::TextBold, 1),
            0)
      << "an empty block changes nothing";
  // Three rows from row 3 would need row 5, and the table has four. A block that reaches outside
  // is refused with an error.
  EXPECT_EQ(SetTableCellRangeAttribute(main_, TABLEgrid, MakeRect(3, 1, 3, 1), Attr::TextBold, 1),
            UIE_BAD_INDEX);
}

// Column settings have to act as defaults for cells that do not exist yet, not just as a change to
// those present. The test sets them first and adds rows afterwards.
TEST_F(TableTest, ColumnAttributesHoldForNewRowsToo) {
  ASSERT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 1, Attr::CtrlMode,
                                    static_cast<int>(CtrlMode::Indicator)),
            0);
  ASSERT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 2, Attr::Dimmed, 1), 0);
  ASSERT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 3, Attr::LabelText, std::string("X")), 0);
  EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), "X");
  EXPECT_FALSE(editable(1, 4));
  // Column 2 is dimmed but keeps its editable flag, in contrast to column 1, whose indicator mode
  // takes the flag away.
  EXPECT_TRUE(editable(2, 4));

  ASSERT_EQ(InsertTableRows(main_, TABLEgrid, -1, 2), 0);
  int rows = 0;
  GetCtrlAttribute(main_, TABLEgrid, Attr::NumRows, rows);
  ASSERT_EQ(rows, 6);
  // Only row 6 is written to. Row 5 stays untouched, so the checks below cover a new cell with a
  // value and one without.
  SetTableCellVal(main_, TABLEgrid, MakePoint(1, 6), 5);
  int mode = -1, dimmed = -1;
  EXPECT_EQ(GetTableCellAttribute(main_, TABLEgrid, MakePoint(1, 6), Attr::CtrlMode, mode), 0);
  EXPECT_EQ(mode, static_cast<int>(CtrlMode::Indicator));
  EXPECT_FALSE(editable(1, 6)) << "a new row's cell follows its column's mode";
  EXPECT_FALSE(editable(1, 5)) << "even before the program writes to it";
  EXPECT_EQ(GetTableCellAttribute(main_, TABLEgrid, MakePoint(2, 5), Attr::Dimmed, dimmed), 0);
  EXPECT_EQ(dimmed, 1) << "a new row's cell follows its column's dimming";

  EXPECT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 4, Attr::Dimmed, 1), UIE_BAD_INDEX);
  EXPECT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 1, Attr::TooltipText, 1), UIE_BAD_ATTRIBUTE);
  // Precision is a number, so a string is a bad value and not a bad attribute. The width of 1e12
  // below is a number, but far beyond what a 32-bit int can hold, and it must be refused too.
  EXPECT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 1, Attr::Precision, std::string("2")),
            UIE_BAD_VALUE);
  EXPECT_EQ(SetTableColumnAttribute(main_, TABLEgrid, 1, Attr::Width, 1e12), UIE_BAD_VALUE);
  EXPECT_TRUE(Events().empty());
}

TEST_F(TableTest, Selection) {
  Rect got;
  EXPECT_EQ(GetTableSelection(main_, TABLEgrid, &got), 0);
  EXPECT_EQ(got, Rect{}) << "nothing selected at first";

  // Rectangles are top, left, height, width: this one is rows 2 to 3 in columns 1 to 2.
  ASSERT_EQ(SetTableSelection(main_, TABLEgrid, MakeRect(2, 1, 2, 2)), 0);
  GetTableSelection(main_, TABLEgrid, &got);
  EXPECT_EQ(got, MakeRect(2, 1, 2, 2));

  // The edge marker reads back as real sizes. From row 3 of four and column 2 of three, two rows
  // and two columns remain.
  ASSERT_EQ(SetTableSelection(main_, TABLEgrid, MakeRect(3, 2, VAL_TO_EDGE, VAL_TO_EDGE)), 0);
  GetTableSelection(main_, TABLEgrid, &got);
  EXPECT_EQ(got, MakeRect(3, 2, 2, 2));

  ASSERT_EQ(SetTableSelection(main_, TABLEgrid, MakeRect(0, 0, 0, 0)), 0);
  GetTableSelection(main_, TABLEgrid, &got);
  EXPECT_EQ(got, Rect{}) << "the empty selection clears it";

  // Two rows from row 4 would need a fifth row.
  EXPECT_EQ(SetTableSelection(main_, TABLEgrid, MakeRect(4, 1, 2, 1)), UIE_BAD_INDEX);
  EXPECT_EQ(GetTableSelection(main_, TABLEgrid, nullptr), UIE_BAD_VALUE);
  EXPECT_TRUE(Events().empty());
}

// Ids of the chosen menu items, in the order they ran. The list lives for the whole program, so a
// test that compares it must clear it first. Its address also serves as the callback data, which
// lets OnMenuItem check that the pointer arrives unchanged.
std::vector<int>& MenuCalls() {
  static std::vector<int> calls;
  return calls;
}
void OnMenuItem(int panel, int control, int id, void* data) {
  MenuCalls().push_back(id);
  EXPECT_GT(panel, 0);
  EXPECT_EQ(control, TABLEgrid);
  EXPECT_EQ(data, &MenuCalls());
}

TEST_F(TableTest, ContextMenuItemsOfTheProgram) {
  MenuCalls().clear();
  const int set =
      NewCtrlMenuItem(main_, TABLEgrid, "Set selection to ...", -1, OnMenuItem, &MenuCalls());
  const int reset =
      NewCtrlMenuItem(main_, TABLEgrid, "Reset selection ...", -1, OnMenuItem, &MenuCalls());
  ASSERT_GT(set, 0);
  ASSERT_GT(reset, 0);
  EXPECT_NE(set, reset);
  // The program's own items get ids above zero and the built-in ones are addressed by negative
  // ids, so the two kinds cannot clash. With these three hidden, only the program's labels remain
  // in the list.
  for (int id : {-2, -3, -4}) EXPECT_EQ(HideBuiltInCtrlMenuItem(main_, TABLEgrid, id), 0) << id;
  std::string labels;
  ASSERT_EQ(GetCtrlMenuItemLabels(main_, TABLEgrid, labels), 0);
  EXPECT_EQ(labels, "Set selection to ...\nReset selection ...")
      << "the program's items alone, in the order it added them";

  // The items run in the reverse of the order they were added. The recorded ids thus show that the
  // id selects the item, not its place in the menu.
  EXPECT_EQ(ActivateCtrlMenuItem(main_, TABLEgrid, reset), 0);
  EXPECT_EQ(ActivateCtrlMenuItem(main_, TABLEgrid, set), 0);
  EXPECT_EQ(MenuCalls(), (std::vector<int>{reset, set}));
  EXPECT_EQ(ActivateCtrlMenuItem(main_, TABLEgrid, -2), UIE_BAD_INDEX) << "hidden";
  EXPECT_EQ(HideBuiltInCtrlMenuItem(main_, TABLEgrid, set), UIE_BAD_INDEX)
      << "only built-in items hide";
  EXPECT_EQ(NewCtrlMenuItem(main_, 99, "x", -1, OnMenuItem, nullptr), UIE_BAD_CONTROL);
}

TEST_F(TableTest, BuiltInMenuItemsWork) {
  std::string labels;
  GetCtrlMenuItemLabels(main_, TABLEgrid, labels);
  EXPECT_FALSE(labels.empty());
  // The new item is placed relative to built-in item -3 instead of at the end. The line break
  // searched for below shows that another label follows it.
  const int before = NewCtrlMenuItem(main_, TABLEgrid, "First", -3, OnMenuItem, &MenuCalls());
  ASSERT_GT(before, 0);
  std::string after;
  GetCtrlMenuItemLabels(main_, TABLEgrid, after);
  EXPECT_NE(after.find("First\n"), std::string::npos) << after;

  // The built-in item -3 selects the whole table.
  ASSERT_EQ(ActivateCtrlMenuItem(main_, TABLEgrid, -3), 0);
  Rect got;
  GetTableSelection(main_, TABLEgrid, &got);
  // The whole table is four rows high and three columns wide, counted from row 1 and column 1.
  EXPECT_EQ(got, MakeRect(1, 1, 4, 3));
}

TEST_F(TableTest, RightClickShowsTheMenuAndRunsTheChosenItem) {
  ShowMain();
  MenuCalls().clear();
  const int set =
      NewCtrlMenuItem(main_, TABLEgrid, "Set selection to ...", -1, OnMenuItem, &MenuCalls());
  for (int id : {-2, -3, -4}) HideBuiltInCtrlMenuItem(main_, TABLEgrid, id);

  // The menu runs its own loop: look at it and choose from it from there.
  QStringList shown;
  // Must be queued before the click, because the right click does not return until the menu
  // closes. The timer then fires inside the menu's own loop, where the popup can be read. Choosing
  // an item there closes the menu and lets the test go on.
  QTimer::singleShot(0, [&shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) shown << a->text();
    QAction* last = menu->actions().last();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(last).center());
  });
  // Mouse events of a Qt item view go to its viewport, and visualRect gives positions in that
  // viewport's coordinates.
  QWidget* viewport = table()->viewport();
  QTest::mouseClick(viewport, Qt::RightButton, {},
                    table()->visualRect(table()->model()->index(0, 0)).center());
  EXPECT_EQ(shown, QStringList{"Set selection to ..."});
  EXPECT_EQ(MenuCalls(), std::vector<int>{set});
  const auto rights = EventsOf(EVENT_RIGHT_CLICK);
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(rights[0].control, TABLEgrid);
}

TEST_F(TableTest, LabelClicksCarryRowOrColumn) {
  ShowMain();
  QHeaderView* rows = table()->verticalHeader();
  QHeaderView* columns = table()->horizontalHeader();
  // Centre of a header section in viewport coordinates: start of the section plus half its size
  // along the header, and half the header's thickness across it. A vertical header runs along y,
  // so the two swap places.
  const auto middle = [](QHeaderView* h, int section) {
    const int along = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
    return h->orientation() == Qt::Vertical ? QPoint(h->width() / 2, along)
                                            : QPoint(along, h->height() / 2);
  };
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, middle(rows, 1));
  QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, middle(columns, 2));
  const auto labels = EventsOf(EVENT_TABLE_ROW_COL_LABEL_CLICK);
  ASSERT_EQ(labels.size(), 2u);
  // The event carries row, then column, from 1, with 0 for the one that does not apply. Section 1
  // of the row header is row 2, giving 2 and 0; section 2 of the column header is column 3, giving
  // 0 and 3.
  EXPECT_EQ(labels[0], (UiEvent{main_, TABLEgrid, EVENT_TABLE_ROW_COL_LABEL_CLICK, 2, 0}));
  EXPECT_EQ(labels[1], (UiEvent{main_, TABLEgrid, EVENT_TABLE_ROW_COL_LABEL_CLICK, 0, 3}));
}

TEST_F(TableTest, OperatorEditCommitsWithRowAndColumn) {
  ShowMain();
  // This write by the program must not count as a commit, since exactly one is expected at the
  // end.
  SetTableCellVal(main_, TABLEgrid, MakePoint(2, 3), 1.0);
  QTableWidgetItem* cell = item(2, 3);
  table()->setCurrentItem(cell);
  table()->editItem(cell);
  // Qt creates the line edit inside the viewport when editing begins, so it can only be looked up
  // after editItem.
  auto* editor = table()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // With the old text selected, the typed characters replace it instead of being added to it.
  editor->selectAll();
  QTest::keyClicks(editor, "12.5");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessSystemEvents();  // the view takes the edited text over in a posted call

  const auto commits = EventsOf(EVENT_COMMIT);
  ASSERT_EQ(commits.size(), 1u);
  // The commit event gives row 3, then column 2, the reverse of the order in MakePoint(2, 3).
  EXPECT_EQ(commits[0], (UiEvent{main_, TABLEgrid, EVENT_COMMIT, 3, 2}));
  double value = 0;
  EXPECT_EQ(GetTableCellVal(main_, TABLEgrid, MakePoint(2, 3), value), 0);
  EXPECT_EQ(value, 12.5);
}

}  // namespace
}  // namespace uitest
