#pragma once
// Table controls: cells addressed by (column, row), both from 1.

#include <string>
#include <string_view>

#include "ui/attributes.h"

struct Point {
  int x = 1;  // column
  int y = 1;  // row
};
inline Point MakePoint(int column, int row) {
  return {column, row};
}

// A block of cells: rows top .. top+height-1, columns left .. left+width-1.
// height or width 0 with top/left 0 is the empty selection.
struct Rect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
inline Rect MakeRect(int top, int left, int height, int width) {
  return {top, left, height, width};
}
constexpr int VAL_TO_EDGE = -1;  // height/width reaching the last row/column

int SetTableCellValNumber(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, std::string_view text);
int GetTableCellValNumber(int panel, int control, Point cell, double& value);
int GetTableCellVal(int panel, int control, Point cell, std::string& text);
template <typename T>
requires std::is_arithmetic_v<T>
int SetTableCellVal(int panel, int control, Point cell, T value) {
  return SetTableCellValNumber(panel, control, cell, static_cast<double>(value));
}
template <typename T>
requires std::is_arithmetic_v<T>
int GetTableCellVal(int panel, int control, Point cell, T& value) {
  double v = 0.0;
  const int r = GetTableCellValNumber(panel, control, cell, v);
  if (r >= 0) value = NumberAs<T>(v);
  return r;
}

// Cell attributes: TextBold, TextColor, TextBgColor, Dimmed, CtrlMode, Precision,
// CellType, MinValue, MaxValue.
int SetTableCellAttribute(int panel, int control, Point cell, Attr attr, const AttrValue& value);
int GetTableCellAttribute(int panel, int control, Point cell, Attr attr, int& value);
int GetTableCellAttribute(int panel, int control, Point cell, Attr attr, double& value);
int SetTableCellRangeAttribute(int panel, int control, Rect cells, Attr attr,
                               const AttrValue& value);
// Column-wide attributes (CellType, Precision, MinValue, MaxValue, Width, LabelText, Dimmed,
// CtrlMode) apply to every cell of the column, now and for new rows.
int SetTableColumnAttribute(int panel, int control, int column, Attr attr, const AttrValue& value);

int SetTableSelection(int panel, int control, Rect cells);
int GetTableSelection(int panel, int control, Rect* cells);
int GetActiveTableCell(int panel, int control, Point* cell);
int SetActiveTableCell(int panel, int control, Point cell);
int InsertTableRows(int panel, int control, int index, int count);
int DeleteTableRows(int panel, int control, int index, int count);
