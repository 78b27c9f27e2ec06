#include "app/teach.h"

#include <string>
#include <string_view>

#include "app/status_line.h"
#include "app/teach_grid.h"
#include "common/little_endian.h"
#include "graphs/graph_setup.h"
#include "link/connection.h"
#include "link/request.h"
#include "link/sensor_commands.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"

int PushTEACH(std::uint16_t row, std::uint16_t set) {
  if (row > MAXVECT) row = MAXVECT;
  // The sensor numbers the vectors of both sets in one range: set 1 follows set 0.
  const auto argument = static_cast<std::uint16_t>(set == 0 ? row : row + MAXVECT);
  szStatus = "TEACH new spectrum ...";
  int r = -1;
  if (Request(ORD_TEACH, argument) == 1) {
    szStatus = "TEACH new spectrum ... -> Ok!";
    const auto bytes = ReplyData<TROW_SIZE>();
    TeachRow words{};
    for (std::size_t i = 0; i < TROW_WORDS; ++i) words[i] = LoadLe16(bytes, 2 * i);
    TeachTable& table = set == 0 ? ttable0 : ttable1;
    if (row < TTABLE_ROWS) table[row] = words;
    // The features of the row; tolerances and group stay as the grid shows them.
    ShowGridWords(row + 1, words, GridColumn(EXPT));
    r = 1;
  } else {
    szStatus =
        TransportText("Teach-Error:Timeout TCP-Server-error!", "Teach-Error:Timeout RS232-Line!");
  }
  ShowStatusLine(szStatus.view());
  return r;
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
  const bool wholeSet = code == RESET_ALL_SET0 || code == RESET_ALL_SET1;
  std::string name = wholeSet ? "RESET all rows" : "RESET row " + std::to_string(code + 1);
  return {ResetNow, code, set, Repeat::Each, name + SetName(set)};
}
