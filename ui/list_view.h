#pragma once
// List controls of many rows (ListControl in the user-interface file): the
// control asks the program for the texts of the rows it shows, when it shows
// them, so a list of ten thousand rows costs what its visible rows cost.
//
// Rows carry numbers that only grow: the program keeps rows first .. first +
// count - 1; old rows drop out at the front and new ones come at the end.
// The operator picking a row sends the control EVENT_VAL_CHANGED.

#include <cstdint>
#include <string>
#include <vector>

struct ListColumn {
  std::string caption;
  std::string widest;       // the widest text the column is to show whole
  bool alignRight = false;  // numbers
};

// The text of a cell: row by its number, column from 0.
using ListCellText = std::string (*)(std::uint64_t row, int column);

// Sets the columns and where their texts come from; the list starts empty.
int SetListColumns(int panel, int control, const std::vector<ListColumn>& columns,
                   ListCellText text);

// The rows there are now. Rows kept keep their place and selection; a list
// shown to its end stays at its end as rows come. Rows that dropped out of
// the list are asked for no more.
int SetListRows(int panel, int control, std::uint64_t first, std::uint64_t count);

// The rows the list holds: its first row's number and the count.
int GetListRows(int panel, int control, std::uint64_t* first, std::uint64_t* count);

// The selected row's number; -1 when none is selected. Setting it sends no
// event (only the operator's pick does); -1 clears the selection.
int GetListSelectedRow(int panel, int control, std::int64_t* row);
int SetListSelectedRow(int panel, int control, std::int64_t row);

// The texts of the rows in view, a line each with tabs between the cells:
// what the operator sees, for tests.
int GetListVisibleText(int panel, int control, std::string& text);
