#pragma once
// The teach grid (TABLEteach): row r shows teach vector r - 1 of the current
// table, columns 1..8 its words, column 9 the vector's colour. Its marks: the
// active row in bold, cells a mode or the vector count does not use dimmed.

#include "model/teach_table.h"

inline constexpr int kGridRows = static_cast<int>(TTABLE_USED_ROWS);
inline constexpr int kGridWordColumns = static_cast<int>(TROW_WORDS);
inline constexpr int kGridColumns = kGridWordColumns + 1;  // and the colour column
inline constexpr int kGridColourColumn = kGridColumns;

// Column of a word, from 1.
constexpr int GridColumn(TeachWord word) {
  return static_cast<int>(word) + 1;
}

// Columns 1..columns of grid row gridRow from the words of a row; columns 5
// and 7 show hundredths.
void ShowGridWords(int gridRow, const TeachRow& words, int columns = kGridWordColumns);
// Rows 1..21 from rows 0..20 of the table.
void ShowTeachGrid(const TeachTable& table);
// Rows 0..20 of the table from the grid. A number beyond what a word holds is
// held to the word's range.
void ReadTeachGrid(TeachTable& table);

// The cleared vector CLEAR writes: FREQ, AMPL, AREA, VLEN 1, EXPT 1.00,
// TOL 40, EXPT-TOL 0.50, GROUP 0.
void ShowClearedRow(int gridRow);

// Dims (1) or enables (0) columns 1..columns of grid rows first..last; an
// empty range does nothing.
void DimGridRows(int firstRow, int lastRow, int columns, int dimmed);
// Dims (1) or enables (0) the column of a word in grid rows 1..rows.
void DimGridColumn(TeachWord word, int rows, int dimmed);

// The active row (from 0) into NUMrow, whose range follows the vector count
// and may hold it lower; the grid row of what it holds alone is bold.
void ShowActiveRow(int row);
// Only the bold mark moves to grid row gridRow.
void MarkActiveGridRow(int gridRow);
// The active row as NUMrow shows it.
int ActiveRow();
