#pragma once
// The connection keys of the settings file "VELMAR-Vudad.ini" (section
// CONNECTION: transport, serial port, baud rate, the sensor's address and TCP
// port), read without any window, and where that file lives. The window's
// settings reader and the command line both read the keys here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/ini_store.h"
#include "link/connection.h"

inline constexpr std::string_view SETTINGS_FILE_NAME = "VELMAR-Vudad.ini";

// What the CONNECTION section holds, in the program's own terms.
struct ConnectionSettings {
  std::uint16_t comType = DEFAULT_COMTYPE;       // COMTYPE_RS232 or COMTYPE_TCP
  std::uint16_t rs232Port = DEFAULT_RS232_PORT;  // serial port number
  std::uint16_t baudIndex = DEFAULT_BAUD_INDEX;  // 0 = 9600 ... 4 = 115200
  std::string ipHostName;                        // the sensor's address; empty when none was saved
  std::string portNumber = DEFAULT_TCP_PORT_TEXT;  // the TCP port as the operator typed it
};

// The connection globals of the line (comtype, rs232port, ...) as settings, and back.
ConnectionSettings CurrentConnectionSettings();
void ApplyConnectionSettings(const ConnectionSettings& settings);

// Takes the keys of store onto settings. A key that is missing, is no whole
// number or lies outside its range (COMM TYPE 0 or 1, RS232 PORT 1 to 256,
// RS232 BAUDRATE 0 to 4) leaves its value alone; IP ADDRESS and PORT NUMBER
// are cut to 259 characters, and when absent become empty and "5000".
void GetConnectionSettings(const IniText& store, ConnectionSettings& settings);

// Why the connection of store cannot be taken as saved: it has no CONNECTION
// section (a file of some other kind, or of garbage), or one of COMM TYPE,
// RS232 PORT and RS232 BAUDRATE is there with a value outside its range. A
// missing or blank key is no reason: it keeps its start value. Empty when it
// can be.
// The window takes such a file all the same (what it cannot use keeps the
// start values); the command line does not guess a connection from it.
std::string ConnectionSettingsRefusal(const IniText& store);

// What the settings file at path gives: its keys over the start values
// (those of a ConnectionSettings made fresh), or none when the file is
// missing or cannot be read (the window then starts with the start values),
// or when it is refused, and then refusal says why.
struct SavedConnection {
  std::optional<ConnectionSettings> settings;
  std::string refusal;
};
SavedConnection ReadConnectionSettings(const std::string& path);

// The folder the settings move to where the program's directory is not
// writable: $XDG_CONFIG_HOME/velmar-vudad, else $HOME/.config/velmar-vudad.
// Relative or empty variables count as unset; empty when neither is usable.
std::string SettingsFallbackDir(const char* xdgConfigHome, const char* home);

// Which file holds the settings: once a settings file exists in fallbackDir
// (the settings have moved there), that one; otherwise programPath. Reading
// and writing both go by it, so they never part ways.
std::string SettingsFilePath(const std::string& programPath, const std::string& fallbackDir);

// The settings file the window of programDir uses now: its own
// "VELMAR-Vudad.ini", or the one in the fallback folder the environment names
// once the settings have moved there.
std::string CurrentSettingsFile(const std::string& programDir);
