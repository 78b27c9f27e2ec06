/*
 * Moves connection settings between the INI store, a ConnectionSettings value and the program's
 * globals, and works out which settings file is in use. One table of integer keys and ranges
 * drives both the lenient reading, which keeps the old value when a key is unusable, and the
 * strict check, which names the first bad key. Reading a file runs the strict check first, since
 * the lenient reader would hide what is wrong.
 */
#include "files/connection_settings.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "files/ini_value.h"
#include "ui/utility.h"

namespace {

constexpr std::string_view kConnection = "CONNECTION";
// The host and port texts hold 259 characters.
constexpr std::size_t kTextBuffer = 260;

// The keys whose value must lie in [lo, hi].
struct RangedKey {
  std::string_view key;
  int lo;
  int hi;
  // A pointer to member lets one loop fill different fields; a field named in the table must be a
  // 16-bit unsigned one.
  std::uint16_t ConnectionSettings::*value;
};
// RS232 PORT 1 to 256, as the connection tab offers: a saved port must come back.
constexpr std::array<RangedKey, 3> kRangedKeys = {{
    {"COMM TYPE", 0, 1, &ConnectionSettings::comType},
    {"RS232 PORT", 1, 256, &ConnectionSettings::rs232Port},
    {"RS232 BAUDRATE", 0, 4, &ConnectionSettings::baudIndex},
}};

// An integer in [lo, hi] replaces value; anything else leaves it alone.
void GetIntInRange(const IniText& store, std::string_view key, int lo, int hi,
                   std::uint16_t& value) {
  std::int32_t v = 0;
  // The range is tested on the 32-bit value, before narrowing: 65537 cast to 16 bits would be 1
  // and pass as a valid port.
  if (Ini_GetInt(store, kConnection, key, &v) > 0 && v >= lo && v <= hi) {
    value = static_cast<std::uint16_t>(v);
  }
}

}  // namespace

ConnectionSettings CurrentConnectionSettings() {
  return {comtype, rs232port, rs232baudrate, szIPhostName.str(), szPortNum.str()};
}

void ApplyConnectionSettings(const ConnectionSettings& settings) {
  comtype = settings.comType;
  rs232port = settings.rs232Port;
  rs232baudrate = settings.baudIndex;
  szIPhostName = settings.ipHostName;
  szPortNum = settings.portNumber;
}

void GetConnectionSettings(const IniText& store, ConnectionSettings& settings) {
  for (const RangedKey& k : kRangedKeys) GetIntInRange(store, k.key, k.lo, k.hi, settings.*k.value);
  // The address is empty when absent.
  Ini_GetStringIntoBuffer(store, kConnection, "IP ADDRESS", &settings.ipHostName, kTextBuffer);
  if (Ini_GetStringIntoBuffer(store, kConnection, "PORT NUMBER", &settings.portNumber,
                              kTextBuffer) <= 0) {
    settings.portNumber = DEFAULT_TCP_PORT_TEXT;
  }
}

std::string ConnectionSettingsRefusal(const IniText& store) {
  if (Ini_SectionExists(store, kConnection) <= 0) return "it has no [CONNECTION] section";
  for (const RangedKey& k : kRangedKeys) {
    // A blank value reads as absent, as the INI store's integers do.
    std::int32_t v = 0;
    const int got = Ini_GetInt(store, kConnection, k.key, &v);
    // An absent key passes; a failed read or a number out of range goes on to the message. RS232
    // PORT at 300 fails v <= 256 and is refused.
    if (got == 0 || (got > 0 && v >= k.lo && v <= k.hi)) continue;
    std::string text;
    // Read again as text, so that the message can show what the file holds even when it is no
    // number.
    Ini_GetStringIntoBuffer(store, kConnection, k.key, &text, kTextBuffer);
    return "[CONNECTION] " + std::string(k.key) + " = " + IniEscape(text) +
           ": not a whole number from " + std::to_string(k.lo) + " to " + std::to_string(k.hi);
  }
  return {};
}

SavedConnection ReadConnectionSettings(const std::string& path) {
  IniText store = Ini_New(0);
  // A file that cannot be read gives neither settings nor a refusal, which is how a caller tells
  // it from a refused one.
  if (!store || Ini_ReadFromFile(store, path) < 0) return {};
  if (std::string refusal = ConnectionSettingsRefusal(store); !refusal.empty()) {
    return {std::nullopt, std::move(refusal)};
  }
  ConnectionSettings settings;
  GetConnectionSettings(store, settings);
  return {settings, {}};
}

std::string SettingsFallbackDir(const char* xdgConfigHome, const char* home) {
  // getenv gives null for an unset variable, so null is tested before the first character is read.
  const auto usable = [](const char* dir) { return dir != nullptr && dir[0] == '/'; };
  if (usable(xdgConfigHome)) return MakePathname(xdgConfigHome, "velmar-vudad");
  if (usable(home)) return MakePathname(MakePathname(home, ".config"), "velmar-vudad");
  return {};
}

std::string SettingsFilePath(const std::string& programPath, const std::string& fallbackDir) {
  if (fallbackDir.empty()) return programPath;
  const std::string moved =
      MakePathname(fallbackDir, std::filesystem::path(programPath).filename().string());
  std::int64_t size = 0;
  return GetFileInfo(moved, &size) > 0 ? moved : programPath;
}

std::string CurrentSettingsFile(const std::string& programDir) {
  return SettingsFilePath(MakePathname(programDir, SETTINGS_FILE_NAME),
                          SettingsFallbackDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}
