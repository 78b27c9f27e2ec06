/*
 * Keeps the requests raised while a loop runs and carries them out between frames, on the set and
 * row current at that moment rather than at the click.
 */
#include "app/operation_flags.h"

#include <algorithm>

#include "app/teach.h"
#include "app/teach_table_editor.h"
#include "app/transfer.h"
#include "link/sensor_commands.h"
#include "model/parameter_model.h"

std::int32_t send_flag = 0;
std::int32_t get_flag = 0;
std::int32_t teach_flag = 0;
std::int32_t reset_flag = 0;
std::int32_t target = RAM;
int storedSpectrumRow = -1;

void RaiseReset(std::int32_t what) {
  // Works because RESET_TABLE (2) is above RESET_ROW (1): max(2, 1) stays 2.
  reset_flag = std::max(reset_flag, what);
}

void ServiceOperationFlags() {
  if (send_flag == 1) {
    PushSEND(target, paraSet);
    send_flag = 0;
  }
  if (get_flag == 1) {
    PushGET(target, paraSet);
    get_flag = 0;
  }
  if (teach_flag == 1) {
    PushTEACH(tRow, paraSet);
    teach_flag = 0;
  }
  if (reset_flag == RESET_ROW) {
    PushRESET(tRow, paraSet);
  } else if (reset_flag == RESET_TABLE) {
    PushRESET(paraSet == 0 ? RESET_ALL_SET0 : RESET_ALL_SET1, paraSet);
  }
  reset_flag = 0;
  if (storedSpectrumRow >= 0) {
    const int row = storedSpectrumRow;
    // Cleared before the call, so a row asked for while this one is shown survives.
    storedSpectrumRow = -1;
    ShowStoredSpectrum(row);
  }
}
