#pragma once
// The application settings file "VELMAR-Vudad.ini": connection settings, the
// IP-address history, publishing to an MQTT broker (files/settings_mqtt.h),
// the main window's geometry and the last hardware type,
// carried from one run to the next. Read once at start-up; written whole on
// close and when the connection settings are accepted.

#include <string>
#include <vector>

// The connection keys and where the file lives (SettingsFilePath) are read
// there, panel-free, for the command line as well.
#include "files/connection_settings.h"
#include "ui/panels.h"

// path: the settings file in the program's directory. Fills the connection
// globals, the history of STRINGipAddress and the geometry of pPA, and shows
// the connection values, the "reconnect automatically" choice (off unless
// the file says 1) and the "SEND preview" choice (on unless it says 0) on the
// connection tab. A missing or unreadable file
// leaves the start-up defaults, silently.
void ReadIniFile(const std::string& path);

// The smallest window that still shows the panel's controls usefully: half
// the main panel's designed size.
inline constexpr int kMinUsableWidth = 410;
inline constexpr int kMinUsableHeight = 274;

// Whether a window at place is one the operator can see and use: at least
// the smallest usable size, and at least half of it on one of the screens,
// with its top edge (the title bar) on that screen. A saved geometry is
// applied only when it is, and only such a place is saved.
bool WindowPlaceUsable(const ScreenArea& place, const std::vector<ScreenArea>& screens);

// What became of a save: the file written or tried last, and 0 or the
// system's error number, negated.
struct SettingsSave {
  std::string file;
  int result = 0;
};

// Takes the connection tab into the globals and writes the whole file. Where
// the program's directory takes no writes, the file goes to the fallback
// folder instead; a failed write leaves any earlier file as it was. A settings
// file that is a symbolic link stays one: the file it points to is written.
SettingsSave WriteIniFile(const std::string& path);

// A failed save as one line with the system's reason, for the status line and
// the connection log: Settings not saved to "FILE": REASON.
std::string SettingsSaveFailureText(const SettingsSave& save);
