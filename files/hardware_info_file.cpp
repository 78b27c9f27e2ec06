#include "files/hardware_info_file.h"

#include <algorithm>

#include "app/help_popup.h"
#include "app/main_window.h"
#include "app/operation_flags.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "link/connection_tab.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/identification.h"
#include "model/le16.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::array<std::uint8_t, HWDUMP_SIZE> wbuf{};
FixedText<72> szSoftwareVersion;
std::string hwini_pathname;

namespace {

constexpr std::string_view kGeneralSection = "GENERAL INFO";
constexpr std::string_view kHardwareSection = "HARDWARE INFO";
// The store drops the trailing blanks of this key.
constexpr std::string_view kFileTypeKey = "FILE TYPE:    ";
constexpr std::string_view kFileType = "Hardware Initial File";
constexpr std::string_view kScopeVersionKey = "SCOPE VERSION:";
constexpr std::string_view kFirmwareVersionKey = "FIRMWARE VERSION:";
constexpr std::string_view kSerialNumberKey = "SER-NO:";
constexpr std::string_view kDataKey = "DATA";

constexpr std::string_view kProgramName = "VELMAR-Vudad";
constexpr std::string_view kBuildText = "Build: V2.0.6  08/Nov/2016";

constexpr std::string_view kFileName = "HardwareInfoFile.ini";
constexpr std::string_view kFileFilter = "*.ini";
constexpr std::string_view kFileTitle = "Generate Hardware Info File";

constexpr std::string_view kTextExchangeFailed = "Transmission error [GENERATE HW-INFO-FILE]!";
constexpr std::string_view kTextExchangeDone = "Transmission [HW-INFO-FILE] successful!";
constexpr std::string_view kTextWriteFailed = "Writing [HW-INFO-FILE] failed!";
constexpr std::string_view kTextRefused = "Sensor line busy - [HW-INFO-FILE] refused, try again!";

}  // namespace

std::string HardwareDataText(std::span<const std::uint8_t, HWDUMP_SIZE> block) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * HWDUMP_SIZE);
  for (std::size_t at = 0; at < HWDUMP_SIZE; at += 2) {
    const std::uint16_t word = LoadLe16(block, at);
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(word >> shift) & 0xFU];
  }
  return text;
}

int WriteHardwareInfoFile(const std::string& path, std::string_view dataText) {
  IniText store = Ini_New(0);
  if (!store) return kIniOutOfMemory;
  Ini_PutString(store, kGeneralSection, kFileTypeKey, kFileType);
  Ini_PutString(store, kGeneralSection, kScopeVersionKey, szSoftwareVersion.view());
  Ini_PutString(store, kGeneralSection, kFirmwareVersionKey, szFirmwareVersion.view());
  Ini_PutInt(store, kGeneralSection, kSerialNumberKey, hwinfo.serial);
  Ini_PutString(store, kHardwareSection, kDataKey, dataText);
  PutIniParaTags(store);
  const int r = Ini_WriteToFile(store, path);
  Ini_Dispose(store);
  return r;
}

void GenerateHardwareInfoFile() {
  // A press during a wait for the sensor must not start a second exchange on the line.
  if (SensorLineBusy()) {
    ShowStatusLine(kTextRefused);
    return;
  }
  FillTxBuf(ORD_HWDUMP, ORD_HWDUMP_RELEASE, nullptr, 0);
  // Only a reply with the whole block is one: anything shorter would be
  // written out as a block padded with zeros.
  if (DataExchange(static_cast<std::uint16_t>(FRAME_HEADER_SIZE)) != 1 ||
      head.length != HWDUMP_SIZE) {
    szStatus = kTextExchangeFailed;
    ShowStatusLine(szStatus.view());
    return;
  }
  szStatus = kTextExchangeDone;
  std::copy_n(szReadBuf.begin() + FRAME_HEADER_SIZE, HWDUMP_SIZE, wbuf.begin());
  const std::string dataText = HardwareDataText(wbuf);

  std::string path;
  const int chosen = FileSelectPopup(proj_dir, std::string(kFileName), std::string(kFileFilter),
                                     std::string(kFileTitle), FileSelectMode::Save, path);
  if (chosen != VAL_NO_FILE_SELECTED && !path.empty()) {
    hwini_pathname = path;
    szSoftwareVersion = kProgramName;
    szSoftwareVersion += " ";
    szSoftwareVersion += kBuildText;
    if (WriteHardwareInfoFile(path, dataText) < 0) szStatus = kTextWriteFailed;
  }
  ShowStatusLine(szStatus.view());
}

int CC_CBTNGenerateHardwareInfo(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_COMMIT:
      GenerateHardwareInfoFile();
      break;
    case EVENT_LEFT_CLICK:
      // Ends a running live loop before the commit arrives.
      stop_flag = 1;
      break;
    case EVENT_RIGHT_CLICK:
      ShowConnHelp(panel, control);
      break;
    default:
      break;
  }
  return 0;
}
