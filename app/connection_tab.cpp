// Callbacks of the connection tab.

#include "app/connection_tab.h"

#include <string>

#include "app/audit_notice.h"
#include "app/capture_control.h"
#include "app/enabling.h"
#include "app/help_popup.h"
#include "app/identification.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/reconnect.h"
#include "app/status_line.h"
#include "files/audit_trail.h"
#include "files/settings_file.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "link/status_text.h"
#include "sensor/identify.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

FixedText<256> szEditIpAddress;

namespace {

constexpr std::string_view kTryToConnect = "TRY TO CONNECT! ...";
constexpr std::string_view kDisconnection = "DISCONNECTION ...";
constexpr std::string_view kDisconnected = "SENSOR DISCONNECTED!";
constexpr std::string_view kTryBaudrate = "Try to change baudrate...";

}  // namespace

namespace {

// The buttons as after DISCONNECT; a CONNECT that made a new line meanwhile
// keeps its own.
void ShowLineGone() {
  if (tcp_con > 0 || rs232_con > 0) return;
  DimmConnectionButtons(1);
}

void LineLost() {
  AppendConnLog(LineName() +
                std::string(TransportText(": connection closed by the sensor", kSerialLineLost)));
  ShowLineGone();
  // A loop that ends on the lost line enables some buttons again as it ends:
  // they are dimmed once more as it lets the line go, before whatever was
  // clicked meanwhile starts.
  CallWhenLineReleased(ShowLineGone);
}

}  // namespace

void WatchTheLine() {
  SetLineReportFunction(AppendConnLogDetail);
  SetLineLostFunction(LineLost);
}

std::string SaveSettings() {
  const SettingsSave save = WriteIniFile(appini_pathname);
  if (save.result >= 0) return {};
  std::string failure = SettingsSaveFailureText(save);
  ReportConnection(failure);
  return failure;
}

void ShowConnHelp(int panel, int control) {
  int portTop = 0, portLeft = 0, portHeight = 0, portWidth = 0;
  int top = 0, left = 0, height = 0, width = 0;
  GetCtrlBoundingRect(pConn, CONN_NUMrs232comport, &portTop, &portLeft, &portHeight, &portWidth);
  GetCtrlBoundingRect(panel, control, &top, &left, &height, &width);
  ShowHelpPopup(panel, control, portTop + top, portLeft + width);
}

namespace {

// Closes whatever transport is open, whichever the tab shows now, and the
// serial port that is open rather than the number in the port field.
void CloseOpenTransports(bool flushSerial) {
  if (rs232_con > 0) {
    if (flushSerial) {
      FlushInQ(rs232port);
      FlushOutQ(rs232port);
    }
    CloseCom(rs232port);
    rs232_con = 0;
  }
  if (tcp_con > 0) CloseTcpConversation();
}

void TakeTabSettings() {
  GetCtrlVal(pConn, CONN_DROPComType, comtype);
  GetCtrlVal(pConn, CONN_NUMrs232comport, rs232port);
  GetCtrlVal(pConn, CONN_DROPBaudRate, rs232baudrate);
  std::string text;
  if (GetCtrlVal(pConn, CONN_STRINGipAddress, text) >= 0) szIPhostName = text;
  if (GetCtrlVal(pConn, CONN_StringPortNumber, text) >= 0) szPortNum = text;
  tcp_port = TcpPortFromText(szPortNum);
}

}  // namespace

int ConnectToSensor() {
  // CONNECT, DISCONNECT and the baud-rate change run exchanges and let events
  // run; another of them arriving meanwhile must not close the line under them.
  const LineHold running;
  StopLoops();
  // The sets are read anew: what waited to be sent or fetched is void.
  DropBetweenFrames();
  CloseOpenTransports(false);
  ReportConnection(kTryToConnect);
  TakeTabSettings();
  ProcessSystemEvents();

  int c = 0;
  if (comtype == COMTYPE_TCP) {
    ShowTransportControls(true);
    tcp_con = InitTCP_IP();
    c = tcp_con;
  } else {
    ShowTransportControls(false);
    rs232_con = InitRS232(rs232port, rs232baudrate);
    FlushInQ(rs232port);
    FlushOutQ(rs232port);
    c = rs232_con;
  }

  if (c != 1) {
    // No line at all: the sensor buttons are locked as for a refused sensor.
    SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
    DimmButtons(1);
    return 0;
  }
  // A refused or silent sensor has had its buttons locked by the identification.
  if (InitDataExchange() != 1) return 0;
  DimmConnectionButtons(0);
  InitGUI();
  return 1;
}

namespace {

void Connect(int, int) {
  ConnectToSensor();
}

void Disconnect(int, int) {
  const LineHold running;
  StopLoops();
  DropBetweenFrames();
  CloseOpenTransports(true);
  EndConnectionCapture();
  ReportConnection(kDisconnected);
  DimmConnectionButtons(1);
}

void AcceptSettings() {
  // The settings file takes comtype, the port and the baud rate from the tab;
  // the port that is open stays the one the line uses. When it could not be
  // written the page stays, with the log saying why.
  if (!SaveSettings().empty()) return;
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA1);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP);
}

// Opens the port once more at the new rate; on failure the port is gone and
// the sensor buttons go with it.
void ReopenAtNewRate() {
  FlushInQ(rs232port);
  FlushOutQ(rs232port);
  CloseCom(rs232port);
  const int code = OpenSensorPort(rs232port, rs232baudrate);
  if (code < 0) {
    szStatus = ComErrorText(code);
    rs232_con = code;
    AppendConnLog(ComOpenFailureText(rs232port));
    DimmConnectionButtons(1);
    return;
  }
  rs232_con = 1;
  SetCtrlAttribute(pConn, CONN_CBTNTryToConnect, Attr::Dimmed, 0);
}

void ChangeBaudRate(int, int) {
  const LineHold running;
  if (!AuditAllowsChange("Baudrate-change")) return;
  const std::uint16_t before = rs232baudrate;
  GetCtrlVal(pConn, CONN_DROPBaudRate, rs232baudrate);
  // The order goes over the port that is open, whatever the port field says now.
  if (rs232_con <= 0) GetCtrlVal(pConn, CONN_NUMrs232comport, rs232port);

  const auto changed = ChangeSensorBaudRate(rs232baudrate);
  TellAudit(LogBaudRate(IdentifiedSensor(), before, rs232baudrate, changed));
  if (!changed) {
    szStatus = changed.text;
  } else {
    ReportConnection(changed.text);
    InitRS232(rs232port, rs232baudrate);
    ReopenAtNewRate();
  }
  ReportConnection(szStatus);
}

// Moves the address in the field to the top of the history, which keeps at
// most IP_HISTORY_MAX entries. The accept button waits for a CONNECT with it.
template <std::size_t N>
void UpdateAddressHistory(FixedText<N>& address) {
  SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
  std::string text;
  GetCtrlVal(pConn, CONN_STRINGipAddress, text);
  address = text;
  int index = -1;
  Combo_GetIndexFromValue(pConn, CONN_STRINGipAddress, &index, address.view());
  if (index >= 0) Combo_DeleteComboItem(pConn, CONN_STRINGipAddress, index, 1);
  Combo_InsertComboItem(pConn, CONN_STRINGipAddress, 0, address.view());
  int count = 0;
  Combo_GetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::NumItems, &count);
  if (count > IP_HISTORY_MAX) {
    Combo_DeleteComboItem(pConn, CONN_STRINGipAddress, IP_HISTORY_MAX, -1);
  }
}

}  // namespace

void ShowTransportControls(bool tcp) {
  const int onTcp = tcp ? 1 : 0;
  const int onSerial = 1 - onTcp;
  SetCtrlAttribute(pConn, CONN_DROPBaudRate, Attr::Visible, onSerial);
  SetCtrlAttribute(pConn, CONN_NUMrs232comport, Attr::Visible, onSerial);
  SetCtrlAttribute(pConn, CONN_CBTNChangeBaudRate, Attr::Visible, onSerial);
  SetCtrlAttribute(pConn, CONN_StringPortNumber, Attr::Visible, onTcp);
  SetCtrlAttribute(pConn, CONN_TEXTMSGipAddress, Attr::Visible, onTcp);
  SetCtrlAttribute(pPA, PANEL_STRINGhostInfo, Attr::Visible, onTcp);
  SetCtrlAttribute(pPA, PANEL_NUMportInfo, Attr::Visible, onSerial);
  Combo_SetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::Visible, onTcp);
}

int CC_DROPComType(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_COMMIT) {
    std::uint16_t value = 0;
    GetCtrlVal(panel, control, value);
    // The open transport stays open until the next CONNECT or DISCONNECT.
    ShowTransportControls(value == COMTYPE_TCP);
    comtype = value == COMTYPE_TCP ? COMTYPE_TCP : COMTYPE_RS232;
  } else if (event == EVENT_RIGHT_CLICK) {
    ShowConnHelp(panel, control);
  }
  return 0;
}

int CC_DROPBaudRate(int panel, int control, int event, void*, int, int) {
  // The index takes effect at CONNECT or at the baud-rate change.
  if (event == EVENT_RIGHT_CLICK) ShowConnHelp(panel, control);
  return 0;
}

int CC_NUMrs232comport(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowConnHelp(panel, control);
  return 0;
}

int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK:
      StopLoops();
      EndReconnecting();
      SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, VAL_BLACK);
      SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, VAL_BLACK);
      break;
    case EVENT_COMMIT:
      // The operator's CONNECT replaces the retrying: it runs once, as always.
      EndReconnecting();
      RunOnFreeLine(Connect);
      break;
    case EVENT_RIGHT_CLICK:
      ShowConnHelp(panel, control);
      break;
    default:
      break;
  }
  return 0;
}

int CC_CBTNDisconnect(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK:
      ShowStatusLine(kDisconnection);
      StopLoops();
      EndReconnecting();
      break;
    case EVENT_COMMIT:
      EndReconnecting();
      RunOnFreeLine(Disconnect);
      break;
    case EVENT_RIGHT_CLICK:
      ShowConnHelp(panel, control);
      break;
    default:
      break;
  }
  return 0;
}

int CC_CBTNAcceptComSetting(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    StopLoops();
  } else if (event == EVENT_COMMIT) {
    AcceptSettings();
  }
  return 0;
}

int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    StopLoops();
    ReportConnection(kTryBaudrate);
  } else if (event == EVENT_COMMIT) {
    RunOnFreeLine(ChangeBaudRate);
  }
  return 0;
}

int CC_STRINGipAddress(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) UpdateAddressHistory(szIPhostName);
  return 0;
}

int CC_EDITIpAdress(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) UpdateAddressHistory(szEditIpAddress);
  return 0;
}

int CBF_StringPortNumber(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
  return 0;
}
