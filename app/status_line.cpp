#include "app/status_line.h"

#include <string>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void ShowStatusLine(std::string_view text) {
  SetCtrlVal(pPA, PANEL_TEXTstatus, text);
}

void AppendConnLog(std::string_view text) {
  std::string line(text);
  line += '\n';
  SetCtrlVal(pConn, CONN_TEXTBOXconnLog, line);
}

void ReportConnection(std::string_view text) {
  ShowStatusLine(text);
  AppendConnLog(text);
}
