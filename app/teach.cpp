/*
 * Sends TEACH and wraps TEACH and RESET as operations for the queue. A TEACH first passes the
 * audit check, is then logged whatever its result, and on success updates the set's table and the
 * grid before its outcome is shown.
 */
#include "app/teach.h"

#include <string>
#include <string_view>

#include "app/audit_notice.h"
#include "app/sensor_commands.h"
#include "app/status_line.h"
#include "app/teach_grid.h"
#include "files/audit_trail.h"
#include "graphs/graph_setup.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "sensor/commands.h"

int PushTEACH(std::uint16_t row, std::uint16_t set) {
  if (!AuditAllowsChange("TEACH")) return -1;
  // Must come before Teach, which replaces the row this reads.
  const auto before = ReadBeforeTeach(row, set);
  const auto taught = Teach(row, set);
  TellAudit(LogTeach(IdentifiedSensor(), row, set, before, taught));
  szStatus = taught.text;
  if (taught) {
    // The row the sensor answered with, not the one asked for, says where the words go.
    const std::uint16_t at = taught.value.row;
    TeachTable& table = set == 0 ? ttable0 : ttable1;
    if (at < TTABLE_ROWS) table[at] = taught.value.words;
    // The features of the row; tolerances and group stay as the grid shows them.
    ShowGridWords(at + 1, taught.value.words, GridColumn(EXPT));
  }
  ShowStatusLine(szStatus.view());
  return taught ? 1 : -1;
}

namespace {

std::string SetName(int set) {
  return set == 0 ? " SET0" : " SET1";
}

void TeachNow(int row, int set) {
  PushTEACH(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(set));
  // The views show the taught vector at once.
  Init2DGraph(static_cast<std::int16_t>(ppset->Calc_Mode), *pttable);
  Init3DGraph(static_cast<std::int16_t>(ppset->Calc_Mode), *pttable);
}

void ResetNow(int code, int set) {
  PushRESET(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(set));
}

}  // namespace

Operation TeachOperation(int row, int set) {
  return {TeachNow, row, set, Repeat::Each, "TEACH row " + std::to_string(row + 1) + SetName(set)};
}

Operation ResetOperation(int code, int set) {
  // A code other than the two whole-set ones is a row from 0: code 4 of set 1 reads "RESET row 5
  // SET1".
  const bool wholeSet = code == RESET_ALL_SET0 || code == RESET_ALL_SET1;
  std::string name = wholeSet ? "RESET all rows" : "RESET row " + std::to_string(code + 1);
  return {ResetNow, code, set, Repeat::Each, name + SetName(set)};
}
