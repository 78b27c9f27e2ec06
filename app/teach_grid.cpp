/*
 * Moves teach vectors between a table in memory and the grid control, and sets the grid's dimming
 * and bold marks. Showing and reading take their scale from the same function, so both sides agree
 * on units. Grid rows and columns count from 1, table indices from 0.
 */
#include "app/teach_grid.h"

#include <algorithm>

#include "model/shown_value.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The grid's exposure columns show hundredths.
constexpr int kExptUnits = 100;

// Stored units per shown unit: an EXPT word of 250 is shown as 2.5, a TOL word of 40 as 40.
int GridUnits(int column) {
  return column == GridColumn(EXPT) || column == GridColumn(EXPT_TOL) ? kExptUnits : 1;
}

constexpr TeachRow kClearedRow = {1, 1, 1, 1, 100, 40, 50, 0};

}  // namespace

void ShowGridWords(int gridRow, const TeachRow& words, int columns) {
  for (int column = 1; column <= std::min(columns, kGridWordColumns); ++column) {
    const double shown = static_cast<double>(words[static_cast<std::size_t>(column - 1)]) /
                         static_cast<double>(GridUnits(column));
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(column, gridRow), shown);
  }
}

void ShowTeachGrid(const TeachTable& table) {
  for (int row = 1; row <= kGridRows; ++row) ShowGridWords(row, table[row - 1]);
}

void ReadTeachGrid(TeachTable& table) {
  for (int row = 1; row <= kGridRows; ++row) {
    for (int column = 1; column <= kGridWordColumns; ++column) {
      double shown = 0.0;
      // A cell that cannot be read leaves the table's word as it was.
      if (GetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(column, row), shown) >= 0) {
        table[row - 1][column - 1] = WordFromShown(shown, GridUnits(column));
      }
    }
  }
}

void ShowClearedRow(int gridRow) {
  ShowGridWords(gridRow, kClearedRow);
}

void DimGridRows(int firstRow, int lastRow, int columns, int dimmed) {
  // Clipping comes before the test: rows 20 to 30 become 20 to 21, while 25 to 30 turn out empty
  // and return.
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, kGridRows);
  if (lastRow < firstRow || columns < 1) return;
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach,
                             MakeRect(firstRow, 1, lastRow - firstRow + 1, columns), Attr::Dimmed,
                             dimmed);
}

void DimGridColumn(TeachWord word, int rows, int dimmed) {
  rows = std::min(rows, kGridRows);
  if (rows < 1) return;
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, GridColumn(word), rows, 1),
                             Attr::Dimmed, dimmed);
}

void MarkActiveGridRow(int gridRow) {
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, 1, kGridRows, kGridColumns),
                             Attr::TextBold, 0);
  // A row outside the grid leaves no row bold, since the old mark is already gone.
  if (gridRow >= 1 && gridRow <= kGridRows) {
    SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(gridRow, 1, 1, kGridColumns),
                               Attr::TextBold, 1);
  }
}

void ShowActiveRow(int row) {
  SetCtrlVal(pTTAB, TTAB_NUMrow, row);
  // Read back instead of using the argument, because the control may hold a lower value than the
  // one written.
  MarkActiveGridRow(ActiveRow() + 1);
}

int ActiveRow() {
  return CtrlValue<int>(pTTAB, TTAB_NUMrow);
}
