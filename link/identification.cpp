// Connection set-up and sensor identification.

#include "link/identification.h"

#include <algorithm>
#include <array>

#include "app/enabling.h"
#include "app/main_window.h"
#include "app/operation_flags.h"
#include "app/transfer.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "model/le16.h"
#include "model/panel_mapping.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

HardwareInfo hwinfo{};
FixedText<VERSION_TEXT_SIZE + 1> szFirmwareVersion;

namespace {

constexpr std::string_view kAttention = "Attention !!!";
constexpr std::string_view kOpenSuccessful = "RS232 open-com-port: successful!";
constexpr std::string_view kTcpSuccessful = "TCP-server-connect successful!";
constexpr std::string_view kEchoOk = "Echo Check - Line Ok!";
constexpr std::string_view kWaitingFirmware = "Waiting for firmware info ...";
constexpr std::string_view kVersionTimeout = "Timeout - reading firmware info!";
constexpr std::string_view kVersionError = "Timeout/Error reading firmware-info!";
constexpr std::string_view kHardwareTimeout = "Timeout-RS-232...";
constexpr std::string_view kHardwareError = "Error reading HARDWARE-info!";
constexpr std::string_view kFirmwareOldMessage =
    "Incompatible firmware detected!\nUse VELMAR-Vudad version V1.3 !";
constexpr std::string_view kFirmwareOldStatus = "Use VELMAR-Vudad version V1.3 !";
constexpr std::string_view kFirmwareNewMessage =
    "Incompatible or newer firmware detected!\nPlease use VELMAR-Vudad version newer than V2.0 !";
constexpr std::string_view kFirmwareNewStatus = "Please use VELMAR-Vudad version newer than V2.0 !";

// Serial line settings: no parity, 8 data bits, 1 stop bit, 4 KiB queues.
constexpr int kDataBits = 8;
constexpr int kStopBits = 1;
constexpr int kQueueSize = 4096;
// Pause between the echo and the version request.
constexpr double kEchoToVersionPause = 0.05;

constexpr std::array<SensorFamily, 9> kFamilies = {{
    {"K-VEX-VELMAR", true, {}, {}},
    {"VELMAR-PX1", true, {}, {}},
    {"VELMAR-PX2", true, {}, {}},
    {"VELMAR-PX3", true, {}, {}},
    {"K-VEX-NA", false,
     "Incompatible hardware detected!\nPlease use K-VEX-NA-Vudad software version!",
     "Please use K-VEX-NA-Vudad software version!"},
    {"K-VEX-NB", false,
     "Incompatible hardware detected!\nPlease use K-VEX-NB-Vudad software version!",
     "Please use K-VEX-NB-Vudad software version!"},
    {"K-VEX-NC", false,
     "Incompatible hardware detected!\nPlease use K-VEX-NC-Vudad software version!",
     "Please use K-VEX-NC-Vudad software version!"},
    {"MTR12", false,
     "Orbel-Hanseat MTR-TOOL firmware-version detected!\nPlease use MTR-TOOL-V4.x software!",
     "Please use MTR-TOOL-V4.x software!"},
    {"TINTARO", false,
     "TINTARO3 or similar color sensor hardware detected!\nPlease use TINTARO3-Vudad color sensor "
     "software!",
     "Please use TINTARO3 color sensor software!"},
}};

struct PixelStep {
  std::int16_t pixels;
  std::uint16_t k;
};
constexpr std::array<PixelStep, 24> kPixelSteps = {{
    {256, 1},   {512, 2},   {768, 3},   {1024, 4},   {1180, 5},   {1280, 5},
    {1536, 6},  {1792, 8},  {1920, 8},  {2048, 8},   {2360, 10},  {2560, 10},
    {3072, 12}, {4096, 16}, {4608, 18}, {4720, 18},  {5120, 18},  {6144, 24},
    {8192, 32}, {9216, 40}, {9440, 40}, {10240, 40}, {12288, 48}, {16384, 64},
}};

struct BoardType {
  std::uint32_t board;
  std::uint16_t hwType;
};
constexpr std::array<BoardType, 8> kBoards = {{
    {711402, 3},
    {711417, 3},
    {711419, 3},
    {711433, 3},
    {712205, 1},
    {712248, 1},
    {713306, 2},
    {713342, 2},
}};

enum PowerMode : int { POWER_STATIC = 0, POWER_DYN_POW = 1, POWER_DYN_EXPOSE = 2 };

std::uint32_t LoadLe32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The next token of rest: separators before it skipped, the one after it
// consumed. Empty once the text is used up.
std::string_view NextToken(std::string_view& rest, char separator) {
  const auto begin = rest.find_first_not_of(separator);
  if (begin == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(begin);
  const auto end = rest.find(separator);
  const std::string_view token = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return token;
}

void ApplyHardwareLimits(const HardwareLimits& limits) {
  HWTYPE = limits.hwType;
  MAXOUT = limits.maxOut;
  MAXBINARY = limits.maxBinary;
  MAXVECT = limits.maxVect;
  ADCMAX = limits.adcMax;
  if (!limits.setsPowerModes) return;
  ClearListCtrl(pPara2, PARA2_DROPpowerMode);
  InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "STATIC", POWER_STATIC);
  if (limits.dynamicPower) {
    InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "DYN-POW", POWER_DYN_POW);
  }
  InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "DYN-EXPOSE", POWER_DYN_EXPOSE);
  SetCtrlAttribute(pPara2, PARA2_SLIDEPower, Attr::Dimmed, limits.dynamicPower ? 0 : 1);
}

// The end of every identification: the outcome on the status line, the log text in the log.
int FinishIdentification(int r, const std::string& logText) {
  ShowStatusLine(szStatus);
  AppendConnLog(logText);
  return r;
}

}  // namespace

HardwareInfo DecodeHardwareInfo(std::span<const std::uint8_t, HWINFO_SIZE> bytes) {
  HardwareInfo info{};
  info.identification = LoadLe32(bytes, 0);
  info.board = LoadLe32(bytes, 4);
  info.serial = static_cast<std::int16_t>(LoadLe16(bytes, 8));
  info.firmware = static_cast<std::int16_t>(LoadLe16(bytes, 10));
  info.reserved12 = LoadLe16(bytes, 12);
  info.pixels = static_cast<std::int16_t>(LoadLe16(bytes, 14));
  info.reserved16 = LoadLe32(bytes, 16);
  info.adcMax = LoadLe16(bytes, 20);
  info.reserved22 = LoadLe16(bytes, 22);
  info.reserved24 = LoadLe32(bytes, 24);
  return info;
}

std::string VersionDisplayText(std::string_view firmwareVersion) {
  std::string_view rest = firmwareVersion;
  const std::string_view family = NextToken(rest, '.');
  const std::string_view major = NextToken(rest, '.');
  NextToken(rest, ' ');  // the minor version is not shown
  const std::string_view build = NextToken(rest, ' ');
  std::string text;
  text.append(family).append(".").append(major).append("   ").append(build);
  if (text.size() > 71) text.resize(71);
  return text;
}

const SensorFamily* FindSensorFamily(std::string_view version) {
  for (const SensorFamily& family : kFamilies) {
    if (version.starts_with(family.name)) return &family;
  }
  return nullptr;
}

FirmwareVerdict CheckFirmware(std::int16_t firmware) {
  if (firmware < FIRMWARE_MIN) return FirmwareVerdict::TooOld;
  if (firmware > FIRMWARE_MAX) return FirmwareVerdict::TooNew;
  return FirmwareVerdict::Accepted;
}

HardwareLimits HardwareLimitsOf(const HardwareInfo& info) {
  if (info.identification != HW_IDENT_VELMAR) {
    return HardwareLimits{1, 5, 21, 21, ADC_LIMIT, false, true};
  }
  const auto board = std::find_if(kBoards.begin(), kBoards.end(),
                                  [&](const BoardType& b) { return b.board == info.board; });
  const std::uint16_t type = board == kBoards.end() ? 0 : board->hwType;
  const std::uint16_t adc = std::min(info.adcMax, ADC_LIMIT);
  if (type == 3) return HardwareLimits{3, 3, 7, 21, adc, true, true};
  return HardwareLimits{type, 5, 21, 21, adc, true, type != 1};
}

std::uint16_t PixelScaleFactor(std::int16_t pixels) {
  const auto step = std::find_if(kPixelSteps.begin(), kPixelSteps.end(),
                                 [&](const PixelStep& s) { return s.pixels == pixels; });
  return step == kPixelSteps.end() ? 0 : step->k;
}

long BaudRateOf(std::uint16_t index) {
  constexpr std::array<long, 5> kRates = {9600, 19200, 38400, 57600, 115200};
  return index < kRates.size() ? kRates[index] : 115200;
}

std::string_view ComErrorText(int code) {
  switch (code) {
    case -1:
      return "Unknown system error";
    case -2:
      return "Invalid port number";
    case -3:
      return "Port is not open";
    case -4:
      return "Unknown I/0 error";
    case -6:
      return "No serial port found";
    case -7:
      return "Cannot open port";
    case -13:
      return "Invalid parameter";
    case -99:
      return "Timeout";
    default:
      return "RS-232 error!";
  }
}

std::string_view TcpErrorText(int code) {
  constexpr std::array<std::string_view, 20> kTexts = {
      "UnableToRegisterService",
      "UnableToEstablishConnection",
      "ExistingServer",
      "FailedToConnect",
      "ServerNotRegistered",
      "TooManyConversations",
      "ReadFailed",
      "WriteFailed",
      "InvalidParameter",
      "OutOfMemory",
      "TimeOutError",
      "NoConnectionEstablished",
      "GeneralIOErr",
      "ConnectionClosed",
      "UnableToLoadWinsockDLL",
      "IncorrectWinsockDLLVersion",
      "NetworkSubsystemNotReady",
      "ConnectionsStillOpen",
      "DisconnectPending",
      "InfoNotAvailable",
  };
  if (code <= -1 && code >= -20) return kTexts[static_cast<std::size_t>(-code - 1)];
  return "Connection to server failed";
}

std::int32_t TcpPortFromText(std::string_view text) {
  constexpr std::int32_t kCap = 65536;  // beyond every port: the connect refuses it
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return 0;
  std::int32_t value = 0;
  for (const char c : text.substr(begin)) {
    if (c < '0' || c > '9') break;
    value = std::min(kCap, value * 10 + (c - '0'));
  }
  return value;
}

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

int OpenSensorPort(std::uint16_t port, std::uint16_t baudIndex) {
  const int code = OpenComConfig(port, "", BaudRateOf(baudIndex), PARITY_NONE, kDataBits, kStopBits,
                                 kQueueSize, kQueueSize);
  if (code < 0) return code;
  SetComTime(port, TIMEOUT);
  FlushInQ(port);
  FlushOutQ(port);
  SetCTSMode(port, 0);
  return 0;
}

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
  if (tcp_con > 0) {
    DisconnectFromTCPServer(tcp_hconversation);
    tcp_con = 0;
    tcp_hconversation = 0;
  }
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
  return tcp_con;
}

int CheckComLine() {
  FillTxBuf(ORD_ECHO, 0, nullptr, 0);
  int r = 0;
  if (DataExchange(FRAME_HEADER_SIZE) == 1) {
    // The echo carries the serial number; head already holds the reply's argument.
    hwinfo.serial = static_cast<std::int16_t>(head.argument);
    szStatus = kEchoOk;
    r = 1;
  }
  ReportConnection(szStatus);
  return r;
}

int GetVERSIONInfo() {
  FillTxBuf(ORD_VERSION, 0, nullptr, 0);
  ReportConnection(kWaitingFirmware);
  if (DataExchange(FRAME_HEADER_SIZE) != 1) {
    szStatus = kVersionTimeout;
    return -1;
  }
  szFirmwareVersion.clear();
  szStatus.clear();
  szVersion.clear();
  // Bytes a short reply did not carry are zero: the receive buffer is cleared first.
  const std::string_view data(reinterpret_cast<const char*>(szReadBuf.data() + FRAME_HEADER_SIZE),
                              VERSION_TEXT_SIZE);
  szFirmwareVersion = data.substr(0, data.find('\0'));
  hwinfo.serial = static_cast<std::int16_t>(head.argument);
  szVersion = VersionDisplayText(szFirmwareVersion);
  szStatus = szVersion.view();
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TooltipText, szFirmwareVersion.str());
  return head.length;
}

int GetHARDWAREInfo() {
  FillTxBuf(ORD_HARDWARE, 0, nullptr, 0);
  int r = 1;
  if (DataExchange(FRAME_HEADER_SIZE) == 1) {
    hwinfo = DecodeHardwareInfo(std::span(szReadBuf).subspan<FRAME_HEADER_SIZE, HWINFO_SIZE>());
  } else {
    szStatus = kHardwareTimeout;
    r = -1;
  }
  if (hwinfo.pixels < PIXELS_MIN) hwinfo.pixels = PIXELS_MIN;
  // A reply under another order is taken, but the limits and scales stay as they were.
  if (r != 1 || head.order != ORD_HARDWARE) return r;

  SetAxisScalingMode(pVideo, VIDEO_GRAPHVideo, Axis::X, AxisScaling::Manual, 1.0, hwinfo.pixels);
  std::uint16_t k = PixelScaleFactor(hwinfo.pixels);
  if (k == 0) {
    k = PixelScaleFactor(PIXELS_UNKNOWN);
    hwinfo.pixels = PIXELS_UNKNOWN;
  }
  FillXArray(k);
  ApplyHardwareLimits(HardwareLimitsOf(hwinfo));
  return 1;
}

int InitDataExchange() {
  std::string logText;
  int r = CheckComLine();
  if (r != 1) {
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
    logText = szStatus.str();
    SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
    DimmButtons(1);
    return FinishIdentification(r, logText);
  }

  Delay(kEchoToVersionPause);
  if (GetVERSIONInfo() < static_cast<int>(VERSION_TEXT_SIZE)) {
    szStatus = kVersionError;
    // Every failure leaves its reason in the log, too.
    logText = szStatus.str();
    // Whatever an earlier sensor unlocked is locked again: this one is not identified.
    DimmButtons(1);
    return FinishIdentification(0, logText);
  }

  const SensorFamily* family = FindSensorFamily(szVersion);
  if (family == nullptr || !family->compatible) {
    // An unknown family gets no message: the status line keeps its version text.
    DimmButtons(1);
    if (family != nullptr) {
      MessagePopup(std::string(kAttention), std::string(family->message));
      szStatus = family->status;
    }
    logText = szVersion.str();
    return FinishIdentification(0, logText);
  }
  DimmButtons(0);

  r = GetHARDWAREInfo();
  if (r != 1) {
    szStatus = kHardwareError;
    logText = szStatus.str();
    DimmButtons(1);
    return FinishIdentification(r, logText);
  }

  switch (CheckFirmware(hwinfo.firmware)) {
    case FirmwareVerdict::TooOld:
      MessagePopup(std::string(kAttention), std::string(kFirmwareOldMessage));
      szStatus = kFirmwareOldStatus;
      logText = szVersion.str();
      DimmButtons(1);
      return FinishIdentification(0, logText);
    case FirmwareVerdict::TooNew:
      MessagePopup(std::string(kAttention), std::string(kFirmwareNewMessage));
      szStatus = kFirmwareNewStatus;
      logText = szVersion.str();
      DimmButtons(1);
      return FinishIdentification(0, logText);
    case FirmwareVerdict::Accepted:
      break;
  }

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
  logText = szVersion.str() + "\nSerial-No:" + std::to_string(hwinfo.serial) + "\n";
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
  if (opened != 1) SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 1);
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  return 0;
}
