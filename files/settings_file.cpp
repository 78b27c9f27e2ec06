#include "files/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/audit_trail.h"
#include "files/ini_store.h"
#include "files/settings_capture.h"
#include "files/settings_cloud.h"
#include "files/settings_mqtt.h"
#include "link/connection.h"
#include "model/sensor_limits.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kAddresses = "IP ADDRESSES";
constexpr std::string_view kApplication = "APPLICATION";
constexpr std::string_view kHardware = "HARDWAREINFO";

// Whether the window reconnects by itself after losing the line: 0 or 1,
// absent (a file of an earlier version) or anything else counting as 0. It
// is written only when it is on, so that the file of a program that never
// reconnects keeps the layout older tools read.
constexpr std::string_view kAutoReconnect = "AUTO RECONNECT";
// Whether SEND shows what it changes before it writes: on unless the file
// says 0, and written only when off, for the same reason.
constexpr std::string_view kSendPreview = "SEND PREVIEW";

constexpr int kMaxHistory = 10;
// A history entry read back holds 1023 characters.
constexpr std::size_t kHistoryBuffer = 1024;

std::string FallbackDir() {
  return SettingsFallbackDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string FallbackFile(const std::string& programPath, const std::string& fallbackDir) {
  return MakePathname(fallbackDir, std::filesystem::path(programPath).filename().string());
}

// Appends the history entries behind the list's current ones. The list is not
// emptied first: this runs once, on a fresh list.
void ReadHistory(const IniText& store) {
  std::int32_t count = 0;
  if (Ini_GetInt(store, kAddresses, "LIST ITEMS", &count) <= 0) return;
  const int n = std::min(count, kMaxHistory);
  int inserted = 0;
  for (int k = 1; k <= n; ++k) {
    std::string entry;
    const std::string key = "IP ADDR " + std::to_string(k);
    if (Ini_GetStringIntoBuffer(store, kAddresses, key, &entry, kHistoryBuffer) > 0) {
      Combo_InsertComboItem(pConn, CONN_STRINGipAddress, inserted, entry);
      ++inserted;
    }
  }
}

ScreenArea CurrentPlace() {
  ScreenArea place;
  GetPanelAttribute(pPA, Attr::Left, place.left);
  GetPanelAttribute(pPA, Attr::Top, place.top);
  GetPanelAttribute(pPA, Attr::Width, place.width);
  GetPanelAttribute(pPA, Attr::Height, place.height);
  return place;
}

// A position or size is taken only where both of its numbers are there, and
// only when the window then lands where it can be seen and used; otherwise
// it stays at the place it was loaded with.
void ReadGeometry(const IniText& store) {
  std::int32_t max = 0;
  if (Ini_GetInt(store, kApplication, "Panel max", &max) <= 0) return;
  if (max == 1) {
    SetPanelAttribute(pPA, Attr::WindowZoom, 1);
    return;
  }
  ScreenArea place = CurrentPlace();
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  const bool position = Ini_GetInt(store, kApplication, "Panel pos. x", &x) > 0 &&
                        Ini_GetInt(store, kApplication, "Panel pos. y", &y) > 0;
  const bool size = Ini_GetInt(store, kApplication, "Panel width", &width) > 0 &&
                    Ini_GetInt(store, kApplication, "Panel height", &height) > 0;
  if (position) {
    place.left = x;
    place.top = y;
  }
  if (size) {
    place.width = width;
    place.height = height;
  }
  if (!WindowPlaceUsable(place, AvailableScreenAreas())) return;
  if (position) SetPanelPos(pPA, y, x);
  if (size) SetPanelSize(pPA, height, width);
}

void ReadAutoReconnect(const IniText* store) {
  std::int32_t on = 0;
  if (store == nullptr || Ini_GetInt(*store, kConnection, kAutoReconnect, &on) <= 0 || on != 1) {
    on = 0;
  }
  SetCtrlVal(pConn, CONN_CHECKreconnect, on);
}

void ReadSendPreview(const IniText* store) {
  std::int32_t on = 1;
  if (store != nullptr && Ini_GetInt(*store, kConnection, kSendPreview, &on) > 0 && on == 0) {
    on = 0;
  } else {
    on = 1;
  }
  SetCtrlVal(pConn, CONN_CHECKsendPreview, on);
}

int AutoReconnectChosen() {
  int on = 0;
  GetCtrlVal(pConn, CONN_CHECKreconnect, on);
  return on == 1 ? 1 : 0;
}

void ShowConnectionValues() {
  SetCtrlVal(pConn, CONN_DROPComType, comtype);
  SetCtrlVal(pConn, CONN_NUMrs232comport, rs232port);
  SetCtrlVal(pConn, CONN_DROPBaudRate, rs232baudrate);
  SetCtrlVal(pConn, CONN_STRINGipAddress, szIPhostName.view());
  SetCtrlVal(pConn, CONN_StringPortNumber, szPortNum.view());
}

// Takes the tab's values into the globals and returns the tab's serial port
// number. While a serial port is open rs232port stays the number of that
// port, which every exchange and the closing use; the file gets the tab's.
std::uint16_t TakeConnectionValues() {
  std::uint16_t port = rs232port;
  GetCtrlVal(pConn, CONN_DROPComType, comtype);
  GetCtrlVal(pConn, CONN_NUMrs232comport, port);
  if (rs232_con <= 0) rs232port = port;
  GetCtrlVal(pConn, CONN_DROPBaudRate, rs232baudrate);
  std::string text;
  if (GetCtrlVal(pConn, CONN_STRINGipAddress, text) >= 0) szIPhostName = text;
  if (GetCtrlVal(pConn, CONN_StringPortNumber, text) >= 0) szPortNum = text;
  return port;
}

void PutHistory(const IniText& store) {
  int count = 0;
  if (Combo_GetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::NumItems, &count) < 0) {
    count = 0;
  }
  const int n = std::clamp(count, 0, kMaxHistory);
  Ini_PutInt(store, kAddresses, "LIST ITEMS", n);
  for (int i = 0; i < n; ++i) {
    std::string entry;
    Combo_GetValueFromIndex(pConn, CONN_STRINGipAddress, i, entry);
    Ini_PutString(store, kAddresses, "IP ADDR " + std::to_string(i + 1), entry);
  }
}

void PutGeometry(const IniText& store) {
  int zoom = 0;
  GetPanelAttribute(pPA, Attr::WindowZoom, zoom);
  const ScreenArea place = CurrentPlace();
  // Position and size are written as they are now, maximised or not; a place
  // that could not be seen is not kept, so the next start uses the default.
  Ini_PutInt(store, kApplication, "Panel max", zoom == 1 ? 1 : 0);
  if (zoom != 1 && !WindowPlaceUsable(place, AvailableScreenAreas())) return;
  Ini_PutInt(store, kApplication, "Panel pos. x", place.left);
  Ini_PutInt(store, kApplication, "Panel pos. y", place.top);
  Ini_PutInt(store, kApplication, "Panel width", place.width);
  Ini_PutInt(store, kApplication, "Panel height", place.height);
}

// Owner-only, as configuration folders are made.
void MakeFallbackDir(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::create_directories(dir, ec)) {
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
}

// True when the folder of path takes no new files: not a folder, or not
// writable for this user. Any other failed write (a file made read-only on
// purpose, a disk full for a moment) is no reason to move the settings.
bool FolderRefusesFiles(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return true;
  return ::access(folder.c_str(), W_OK | X_OK) != 0;
}

}  // namespace

bool WindowPlaceUsable(const ScreenArea& place, const std::vector<ScreenArea>& screens) {
  if (place.width < kMinUsableWidth || place.height < kMinUsableHeight) return false;
  const std::int64_t left = place.left, top = place.top;
  const std::int64_t right = left + place.width, bottom = top + place.height;
  const std::int64_t area = static_cast<std::int64_t>(place.width) * place.height;
  for (const ScreenArea& s : screens) {
    const std::int64_t sRight = std::int64_t{s.left} + s.width;
    const std::int64_t sBottom = std::int64_t{s.top} + s.height;
    if (top < s.top || top >= sBottom) continue;
    const std::int64_t w = std::min(right, sRight) - std::max<std::int64_t>(left, s.left);
    const std::int64_t h = std::min(bottom, sBottom) - top;
    if (w > 0 && h > 0 && 2 * w * h >= area) return true;
  }
  return false;
}

void ReadIniFile(const std::string& path) {
  const std::string file = SettingsFilePath(path, FallbackDir());
  // A missing or unreadable file alike leaves the start values.
  IniText store = Ini_New(0);
  if (!store || Ini_ReadFromFile(store, file) < 0) {
    SetConnectionDefaults();
    ShowConnectionValues();
    ReadAutoReconnect(nullptr);
    ReadSendPreview(nullptr);
    // An empty store reads as every start value.
    store = Ini_New(0);
    if (store) ReadCloudSettings(store);
    return;
  }

  ConnectionSettings settings = CurrentConnectionSettings();
  GetConnectionSettings(store, settings);
  ApplyConnectionSettings(settings);
  ReadAutoReconnect(&store);
  ReadSendPreview(&store);
  ReadHistory(store);
  ReadMqttSettings(store);
  ReadAuditSettings(store, file);
  ReadCaptureSettings(store);
  ReadCloudSettings(store);

  ReadGeometry(store);
  ShowConnectionValues();
}

SettingsSave WriteIniFile(const std::string& path) {
  IniText store = Ini_New(0);
  if (!store) return {path, -ENOMEM};
  const std::uint16_t port = TakeConnectionValues();

  Ini_PutInt(store, kConnection, "COMM TYPE", comtype);
  Ini_PutInt(store, kConnection, "RS232 PORT", port);
  Ini_PutInt(store, kConnection, "RS232 BAUDRATE", rs232baudrate);
  Ini_PutString(store, kConnection, "IP ADDRESS", szIPhostName.view());
  Ini_PutString(store, kConnection, "PORT NUMBER", szPortNum.view());
  if (AutoReconnectChosen() == 1) Ini_PutInt(store, kConnection, kAutoReconnect, 1);
  if (CtrlValue<int>(pConn, CONN_CHECKsendPreview) == 0) {
    Ini_PutInt(store, kConnection, kSendPreview, 0);
  }
  PutHistory(store);
  PutGeometry(store);
  Ini_PutInt(store, kHardware, "Hardware-Type", HWTYPE >= 1 && HWTYPE <= 3 ? HWTYPE : 0);
  PutMqttSettings(store);
  PutAuditSettings(store);
  PutCaptureSettings(store);
  PutCloudSettings(store);

  const std::string fallbackDir = FallbackDir();
  std::string file = SettingsFilePath(path, fallbackDir);
  int result = Ini_WriteToFile(store, file);
  if (result < 0 && file == path && !fallbackDir.empty() && FolderRefusesFiles(path)) {
    // The program's directory refuses the write: the settings move to the
    // user's configuration folder and are read from there from now on.
    MakeFallbackDir(fallbackDir);
    file = FallbackFile(path, fallbackDir);
    result = Ini_WriteToFile(store, file);
  }
  // The file is to be hidden. This platform has no hidden attribute (hidden
  // means a name starting with a dot, which would move the file), so the call
  // changes nothing here; it is kept for systems that have one.
  if (result >= 0) SetFileAttrs(file, -1, -1, 1, -1);
  return {file, result < 0 ? result : 0};
}

std::string SettingsSaveFailureText(const SettingsSave& save) {
  // The store's own failures lie below every error number of the system.
  const std::string reason = save.result > -1000 ? std::strerror(-save.result) : "internal error";
  return "Settings not saved to \"" + save.file + "\": " + reason;
}
