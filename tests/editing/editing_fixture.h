#pragma once
// What the editing tests share: reading the teach grid's marks back.

#include <algorithm>
#include <string>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

// The grid rows shown in bold, "3" or "1 7".
inline std::string BoldRows() {
  std::string rows;
  for (int row = 1; row <= 21; ++row) {
    int bold = 0;
    GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(1, row), Attr::TextBold, bold);
    if (bold != 0) rows += (rows.empty() ? "" : " ") + std::to_string(row);
  }
  return rows;
}

// The usable columns 1..9 of a grid row, "1236 9" style: digits of the enabled ones.
inline std::string UsableColumns(int row) {
  std::string columns;
  for (int column = 1; column <= 9; ++column) {
    int dimmed = 1;
    GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, row), Attr::Dimmed, dimmed);
    if (dimmed == 0) columns += std::to_string(column);
  }
  return columns;
}

// The simulator's order log without the records RUN fetched (order 8): what
// the operator's commands sent, "6:24 11:44".
inline std::string SensorCommands(const std::string& log) {
  std::string commands;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = std::min(log.find(' ', at), log.size());
    const std::string entry = log.substr(at, end - at);
    if (entry.rfind("8:", 0) != 0) commands += (commands.empty() ? "" : " ") + entry;
    at = end + 1;
  }
  return commands;
}
