// Stand-ins for the live-run and teach work (see the header).

#include "app/loop_operations.h"

#include <algorithm>

#include "app/operation_flags.h"
#include "app/transfer.h"
#include "common/little_endian.h"
#include "link/connection.h"
#include "link/request.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::size_t kDataBytes = 2 * VIDEO_SAMPLES;

}  // namespace

int GetDATA(std::uint16_t which) {
  if (Request(ORD_DATA, which) != 1) {
    szStatus = TransportText("TCP-Server-error!", "Timeout RS232-Line!");
    stop_flag = 1;
    return -1;
  }
  szStatus = "Transmission successful  - Line Ok!";
  VideoBuffer& into = which == 0 ? adbuf : spectra;
  const auto bytes = ReplyData<kDataBytes>();
  for (std::size_t i = 0; i < into.size(); ++i) into[i] = LoadLe16(bytes, 2 * i);
  return 1;
}

int PushTEACH(std::uint16_t, std::uint16_t) {
  return 1;
}

int PushRESET(std::uint16_t, std::uint16_t) {
  return 1;
}

void PushSTOP() {
  SetCtrlAttribute(pPA, PANEL_BTNVideo, Attr::Dimmed, 0);
  SetCtrlAttribute(pPA, PANEL_BTNGet, Attr::Dimmed, 0);
  SetCtrlVal(pPA, PANEL_TEXTstatus,
             stop_flag == -1 ? "Timeout RS232 Line!" : "Data-Transfer Stopped!");
  if (stop_flag == 0) stop_flag = 1;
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
  if (reset_flag == 1) {
    PushRESET(tRow, paraSet);
    reset_flag = 0;
  }
}

void PlotVIDEOBarGraph(int) {}
