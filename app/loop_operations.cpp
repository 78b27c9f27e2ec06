// Stand-ins for the live-run work (see the header).

#include "app/loop_operations.h"

#include "app/operation_flags.h"
#include "app/teach.h"
#include "app/transfer.h"
#include "link/sensor_commands.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void PushSTOP() {
  SetCtrlAttribute(pPA, PANEL_BTNVideo, Attr::Dimmed, 0);
  SetCtrlAttribute(pPA, PANEL_BTNGet, Attr::Dimmed, 0);
  // A stop_flag of -1 selects the timeout text; other values show the normal stop.
  SetCtrlVal(pPA, PANEL_TEXTstatus,
             stop_flag == -1 ? "Timeout RS232 Line!" : "Data-Transfer Stopped!");
  // Only 0 becomes 1, so the -1 of a timeout is still there for later readers.
  if (stop_flag == 0) stop_flag = 1;
}

// The set, target and row are read here, when the operation runs, not when its flag was raised.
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
  if (reset_flag == 1) {
    PushRESET(tRow, paraSet);
    reset_flag = 0;
  }
}

void PlotVIDEOBarGraph(int) {}
