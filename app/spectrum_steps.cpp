#include "app/spectrum_steps.h"

#include <string>

#include "app/main_window.h"
#include "files/atomic_file.h"
#include "spectrum/fft.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Relative names: the dumps land in the working directory, where other code
// is compiled from them. A failure is not the program's business.
void WriteDumpFile(std::string_view fileName, std::string_view text) {
  (void)WriteFileAtomically(std::string(fileName), text);
}

}  // namespace

void CalcTwiddleTables() {
  SetTwiddleDumpWriter(WriteDumpFile);
  calc_twiddle_32(twiddle32, 128);
  calc_twiddle_32(twiddle32, 64);
}

int eval_TTABLE(std::int16_t /*a*/, std::int16_t /*b*/, std::int16_t /*c*/) {
  int row = 0;
  GetCtrlVal(pTTAB, TTAB_NUMrow, row);
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, 1, VAL_TO_EDGE, VAL_TO_EDGE),
                             Attr::TextBgColor, VAL_WHITE);
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(row + 1, 1, 1, VAL_TO_EDGE),
                             Attr::TextBold, 1);
  return 255;
}
