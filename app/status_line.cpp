/*
 * Puts outcomes on the status line and in the connection log. One detail at most waits in
 * pendingDetail until the next log text or the deferred call writes it.
 */
#include "app/status_line.h"

#include <string>

#include "app/window_replay.h"

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void ShowStatusLine(std::string_view text) {
  if (WindowReplaying()) {
    SetCtrlVal(pPA, PANEL_TEXTstatus, std::string(ReplayStatusPrefix()) + std::string(text));
    return;
  }
  SetCtrlVal(pPA, PANEL_TEXTstatus, text);
}

namespace {

std::string pendingDetail;

void Append(std::string_view text) {
  std::string line(text);
  line += '\n';
  SetCtrlVal(pConn, CONN_TEXTBOXconnLog, line);
}

void FlushDetail(void* = nullptr) {
  if (pendingDetail.empty()) return;
  const std::string detail = std::move(pendingDetail);
  // Leaves nothing for a later deferred call to repeat.
  pendingDetail.clear();
  Append(detail);
}

}  // namespace

void AppendConnLog(std::string_view text) {
  Append(text);
  FlushDetail();
}

void AppendConnLogDetail(std::string_view line) {
  // Writes an earlier detail still waiting, which the assignment below would lose.
  FlushDetail();
  pendingDetail = line;
  PostDeferredCall(FlushDetail, nullptr);
}

void ReportConnection(std::string_view text) {
  ShowStatusLine(text);
  AppendConnLog(text);
}
