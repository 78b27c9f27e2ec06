// Opening the transport and identifying the sensor.

#include "app/identification.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/capture_control.h"
#include "app/enabling.h"
#include "app/main_window.h"
#include "app/panel_mapping.h"
#include "app/status_line.h"
#include "app/transfer.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "sensor/identify.h"
#include "sensor/serial_number.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kAttention = "Attention !!!";
constexpr std::string_view kOpenSuccessful = "RS232 open-com-port: successful!";
constexpr std::string_view kTcpSuccessful = "TCP-server-connect successful!";
constexpr std::string_view kWaitingFirmware = "Waiting for firmware info ...";

void ApplyHardwareLimits(const HardwareLimits& limits) {
  HWTYPE = limits.hwType;
  MAXOUT = limits.maxOut;
  MAXBINARY = limits.maxBinary;
  MAXVECT = limits.maxVect;
  ADCMAX = limits.adcMax;
  if (!limits.setsPowerModes) return;
  ClearListCtrl(pPara2, PARA2_DROPpowerMode);
  InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "STATIC", EXPOSURE_STATIC);
  if (limits.dynamicPower) {
    InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "DYN-POW", EXPOSURE_DYN_POW);
  }
  InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "DYN-EXPOSE", EXPOSURE_DYN_EXPOSE);
  SetCtrlAttribute(pPara2, PARA2_SLIDEPower, Attr::Dimmed, limits.dynamicPower ? 0 : 1);
}

// The end of every identification: the outcome on the status line, the log text in the log.
int FinishIdentification(int r, const std::string& logText) {
  ShowStatusLine(szStatus);
  AppendConnLog(logText);
  return r;
}

// The one way out for a sensor that is not taken: whatever an earlier sensor
// unlocked is locked again, the operator is told why, and the reason goes to
// the log too.
std::optional<RefusalReason> lastRefusal;

int Refuse(const Refusal& refusal) {
  lastRefusal = refusal.reason;
  DimmButtons(1);
  if (!refusal.message.empty()) MessagePopup(std::string(kAttention), refusal.message);
  if (!refusal.status.empty()) szStatus = refusal.status;
  return FinishIdentification(refusal.result, refusal.logText);
}

// The echo, on the status line and in the log.
Answer<std::int16_t> EchoShown() {
  const auto echo = Echo();
  // The echo carries the serial number.
  if (echo) hwinfo.serial = echo.value;
  szStatus = echo.text;
  ReportConnection(szStatus);
  return echo;
}

// The version text into the program's texts, its display form on the status line.
Answer<VersionInfo> VersionShown() {
  ReportConnection(kWaitingFirmware);
  const auto version = ReadVersion();
  szStatus = version.text;
  if (!version) return version;
  szFirmwareVersion = version.value.text;
  hwinfo.serial = version.value.serial;
  szVersion = version.value.display;
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TooltipText, szFirmwareVersion.str());
  return version;
}

// The hardware record into hwinfo; a reply under ORD_HARDWARE also sets the
// video axis, the spectrum's pixel scale and the hardware limits.
Answer<HardwareReply> HardwareShown() {
  const auto hardware = ReadHardware();
  if (hardware) {
    hwinfo = hardware.value.info;
  } else {
    szStatus = hardware.text;
  }
  if (hwinfo.pixels < PIXELS_MIN) hwinfo.pixels = PIXELS_MIN;
  // A reply under another order is taken, but the limits and scales stay as they were.
  if (!hardware || !hardware.value.underHardwareOrder) return hardware;

  SetAxisScalingMode(pVideo, VIDEO_GRAPHVideo, Axis::X, AxisScaling::Manual, 1.0, hwinfo.pixels);
  std::uint16_t k = PixelScaleFactor(hwinfo.pixels);
  if (k == 0) {
    k = PixelScaleFactor(PIXELS_UNKNOWN);
    hwinfo.pixels = PIXELS_UNKNOWN;
  }
  FillXArray(k);
  ApplyHardwareLimits(HardwareLimitsOf(hwinfo));
  return hardware;
}

// Echo, version and family, hardware record and firmware, as the sensor
// layer judges them, with the window's own steps between. Nothing when the
// sensor is one the program drives, else why not.
std::optional<Refusal> CheckSensor() {
  if (auto refusal = JudgeEcho(EchoShown())) {
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
    SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
    return refusal;
  }

  Delay(ECHO_TO_VERSION_PAUSE);
  const auto version = VersionShown();
  if (auto refusal = JudgeVersion(version)) return refusal;
  DimmButtons(0);

  return JudgeHardware(HardwareShown(), version.value);
}

}  // namespace

int InitRS232(std::uint16_t port, std::uint16_t baudIndex) {
  SetCtrlVal(pPA, PANEL_NUMportInfo, port);
  const int code = OpenSensorPort(port, baudIndex);
  int r = 1;
  std::string reason;
  if (code < 0) {
    szStatus = ComErrorText(code);
    reason = ComOpenFailureText(port);
    r = code;
  } else {
    szStatus = kOpenSuccessful;
    rs232_con = 1;
  }
  ReportConnection(szStatus);
  // The table's text alone rarely tells the operator what to fix.
  if (!reason.empty()) AppendConnLog(reason);
  return r;
}

int InitTCP_IP() {
  if (tcp_con > 0) CloseTcpConversation();
  SetWaitCursor(1);
  std::uint32_t handle = 0;
  const int code = ConnectToTCPServer(&handle, tcp_port, szIPhostName.view(), CC_ClientTCP, nullptr,
                                      2 * TCP_TIMEOUT);
  SetWaitCursor(0);
  if (code < 0) {
    szStatus = TcpErrorText(code);
    tcp_hconversation = 0;
    tcp_con = 0;
  } else {
    tcp_hconversation = handle;
    szStatus = kTcpSuccessful;
    tcp_con = 1;
  }
  ReportConnection(szStatus);
  // The table's text names no host and no cause: the log adds both.
  if (code == TCP_ERR_INVALID_PARAMETER && (tcp_port < 1 || tcp_port > 65535)) {
    AppendConnLog(TcpPortRangeText(szPortNum.view()));
  } else if (code < 0) {
    AppendConnLog(LineName() + ": " + TcpLastConnectFailure());
  }
  return tcp_con;
}

int CheckComLine() {
  return EchoShown() ? 1 : 0;
}

std::optional<RefusalReason> LastRefusal() {
  return lastRefusal;
}

int GetVERSIONInfo() {
  const auto version = VersionShown();
  return version ? version.value.replyLength : -1;
}

int GetHARDWAREInfo() {
  return HardwareShown() ? 1 : -1;
}

int InitDataExchange() {
  lastRefusal.reset();
  BeginConnectionCapture();
  if (const auto refusal = CheckSensor()) return Refuse(*refusal);
  NoteIdentityInCaptures();

  // A set that did not arrive must not pass unseen: the panels would show the
  // program's own values as if they were the sensor's, and a SEND would write
  // them. The first failure stays on the status line and goes to the log.
  std::string setsNotRead;
  if (PushGET(RAM, 1) != 1) setsNotRead = szStatus.str();
  const bool set0Shown = PushGET(RAM, 0) == 1;
  if (!set0Shown && setsNotRead.empty()) setsNotRead = szStatus.str();
  // The switch shows SET0, so SET0 is the current set: a later SEND must not
  // write the controls (showing set 0) into set 1.
  SelectParameterSet(0);
  SetCtrlVal(pPA, PANEL_BINSWpset, 0);
  // Nor may the controls still show set 1 when set 0 did not arrive: a SEND
  // would write set 1 into set 0.
  if (!set0Shown) SetPanelValues(&pset0, &ttable0);
  std::string logText = szVersion.str() + "\nSerial-No:" + SerialNumberText(hwinfo.serial) + "\n";
  if (setsNotRead.empty()) {
    szStatus = szVersion.view();
  } else {
    szStatus = setsNotRead;
    logText += setsNotRead + "\n";
  }
  return FinishIdentification(1, logText);
}

int OpenAndIdentify() {
  int opened = 0;
  if (comtype == COMTYPE_RS232) {
    rs232_con = InitRS232(rs232port, rs232baudrate);
    opened = rs232_con;
  } else {
    // The saved port number, as CONNECT would use it.
    tcp_port = TcpPortFromText(szPortNum);
    tcp_con = InitTCP_IP();
    opened = tcp_con;
  }
  const int identified = opened == 1 ? InitDataExchange() : 0;
  if (identified == 1) {
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA1);
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP);
    return 1;
  }
  if (opened != 1) {
    // No line at all: the sensor buttons would only produce timeouts.
    SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
    DimmButtons(1);
  }
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  return 0;
}
