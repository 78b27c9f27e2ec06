// Decoding and tables of sensor identification.

#include "link/identification.h"

#include <algorithm>
#include <array>

#include "common/little_endian.h"
#include "link/exchange.h"
#include "link/rs232.h"

// All zero until a record is stored; in that state HardwareLimitsOf takes it for foreign hardware,
// since identification is not HW_IDENT_VELMAR.
HardwareInfo hwinfo{};
FixedText<VERSION_TEXT_SIZE + 1> szFirmwareVersion;

namespace {

// Serial line settings: no parity, 8 data bits, 1 stop bit, 4 KiB queues.
constexpr int kDataBits = 8;
constexpr int kStopBits = 1;
constexpr int kQueueSize = 4096;

// FindSensorFamily takes the first row whose name begins the text, so a name that is the beginning
// of another must stand after the longer one. Compatible rows leave both messages empty.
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
// Looked up by exact pixel count. The factor follows no single formula, so it cannot be computed
// instead: 1536 pixels give 6, which is pixels / 256, but 1792 give 8 and 5120 give 18.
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
// A board not listed here gets hardware type 0 in HardwareLimitsOf.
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

// The next token of rest: separators before it skipped, the one after it
// consumed. Empty once the text is used up.
std::string_view NextToken(std::string_view& rest, char separator) {
  // Separators in a row count as one, so no empty token comes out between them: "a..b" split at
  // '.' gives "a", then "b".
  const auto begin = rest.find_first_not_of(separator);
  if (begin == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(begin);
  const auto end = rest.find(separator);
  const std::string_view token = rest.substr(0, end);
  // Without a further separator the token ran to the end of the text, and the next call returns an
  // empty one.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return token;
}

}  // namespace

HardwareInfo DecodeHardwareInfo(std::span<const std::uint8_t, HWINFO_SIZE> bytes) {
  // Each field is read from its own little-endian offset, so the result depends neither on the
  // byte order of the host nor on the alignment of the bytes.
  HardwareInfo info{};
  info.identification = LoadLe32(bytes, 0);
  info.board = LoadLe32(bytes, 4);
  // The signed fields reinterpret the 16 bits: 0xFFFF becomes -1.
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
  // For example, "VELMAR-PX1.4.07 B12 x" gives the family "VELMAR-PX1", the major version "4",
  // skips "07" and takes "B12", so the text is "VELMAR-PX1.4   B12". Missing parts stay empty
  // while the dot and the blanks are still written: "ABC" gives "ABC." and three blanks.
  const std::string_view family = NextToken(rest, '.');
  const std::string_view major = NextToken(rest, '.');
  // The call is needed although its result is dropped: it moves rest past the minor version, and
  // the separator changes here from dot to blank.
  NextToken(rest, ' ');  // the minor version is not shown
  const std::string_view build = NextToken(rest, ' ');
  std::string text;
  text.append(family).append(".").append(major).append("   ").append(build);
  if (text.size() > 71) text.resize(71);
  return text;
}

const SensorFamily* FindSensorFamily(std::string_view version) {
  for (const SensorFamily& family : kFamilies) {
    // The pointer leads into a constant table, so it stays valid for the whole run and the caller
    // must not free it.
    if (version.starts_with(family.name)) return &family;
  }
  return nullptr;
}

FirmwareVerdict CheckFirmware(std::int16_t firmware) {
  // Both bounds are themselves accepted: 131 and 209 pass, 130 is too old and 210 too new.
  if (firmware < FIRMWARE_MIN) return FirmwareVerdict::TooOld;
  if (firmware > FIRMWARE_MAX) return FirmwareVerdict::TooNew;
  return FirmwareVerdict::Accepted;
}

HardwareLimits HardwareLimitsOf(const HardwareInfo& info) {
  if (info.identification != HW_IDENT_VELMAR) {
    // Foreign hardware gets fixed limits; its board number and adcMax are not looked at. It
    // reports type 1 but keeps dynamicPower on, unlike a known board of type 1 below.
    return HardwareLimits{1, 5, 21, 21, ADC_LIMIT, false, true};
  }
  const auto board = std::find_if(kBoards.begin(), kBoards.end(),
                                  [&](const BoardType& b) { return b.board == info.board; });
  const std::uint16_t type = board == kBoards.end() ? 0 : board->hwType;
  // Only caps from above: 65535 becomes 4096, while 1023 stays as the sensor reported it.
  const std::uint16_t adc = std::min(info.adcMax, ADC_LIMIT);
  if (type == 3) return HardwareLimits{3, 3, 7, 21, adc, true, true};
  // Types 0, 1 and 2 differ only in the type number and dynamicPower: board 712205 is type 1 and
  // has it off, board 713306 is type 2 and has it on, as has an unlisted board.
  return HardwareLimits{type, 5, 21, 21, adc, true, type != 1};
}

std::uint16_t PixelScaleFactor(std::int16_t pixels) {
  const auto step = std::find_if(kPixelSteps.begin(), kPixelSteps.end(),
                                 [&](const PixelStep& s) { return s.pixels == pixels; });
  // No nearest match is tried: 1000 pixels give 0, not the factor of 1024. A caller must test for
  // 0 before dividing by the result.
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
    // Also taken by codes without a case of their own between the listed ones, such as -5.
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
  // The position in the table is the code: -1 reads entry 0 and -20 entry 19, so the texts must
  // not be reordered. Zero, positive codes and those below -20 get the general text.
  if (code <= -1 && code >= -20) return kTexts[static_cast<std::size_t>(-code - 1)];
  return "Connection to server failed";
}

std::int32_t TcpPortFromText(std::string_view text) {
  constexpr std::int32_t kCap = 65536;  // beyond every port: the connect refuses it
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return 0;
  std::int32_t value = 0;
  for (const char c : text.substr(begin)) {
    // The first character that is no digit ends the number: "80ab" gives 80, and "-5" gives 0
    // because it stops at the sign.
    if (c < '0' || c > '9') break;
    // The cap is applied after every digit, so the value never grows past 65536 * 10 + 9 before it
    // is cut, and a digit string of any length cannot overflow.
    value = std::min(kCap, value * 10 + (c - '0'));
  }
  return value;
}

std::string TcpPortRangeText(std::string_view text) {
  return "Port number \"" + std::string(text) +
         "\" is not a TCP port: a whole number from 1 to 65535";
}

int OpenSensorPort(std::uint16_t port, std::uint16_t baudIndex) {
  const int code = OpenComConfig(port, "", BaudRateOf(baudIndex), PARITY_NONE, kDataBits, kStopBits,
                                 kQueueSize, kQueueSize);
  // Leaves before the calls below, which need an open port.
  if (code < 0) return code;
  SetComTime(port, TIMEOUT);
  // Throws away bytes queued before this point, so that they are not read as the start of a reply.
  FlushInQ(port);
  FlushOutQ(port);
  SetCTSMode(port, 0);
  return 0;
}
