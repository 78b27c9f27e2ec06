#include "app/teach.h"

#include <string_view>

#include "app/status_line.h"
#include "common/little_endian.h"
#include "link/connection.h"
#include "link/request.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The sensor shows the exposure time in hundredths on the grid.
constexpr double kExposureScale = 100.0;

// Grid row row + 1 shows the features of the row; tolerances and group stay.
void ShowTaughtRow(std::uint16_t row, const TeachRow& words) {
  const int gridRow = row + 1;
  for (int column = 1; column <= 4; ++column) {
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(column, gridRow),
                    words[static_cast<std::size_t>(column - 1)]);
  }
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(5, gridRow), words[EXPT] / kExposureScale);
}

}  // namespace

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
    ShowTaughtRow(row, words);
    r = 1;
  } else {
    szStatus =
        TransportText("Teach-Error:Timeout TCP-Server-error!", "Teach-Error:Timeout RS232-Line!");
  }
  ShowStatusLine(szStatus.view());
  return r;
}
