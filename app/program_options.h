#pragma once
// The window program's command line: what to show at start-up, and the
// answers that need no window (--help, --version).

#include <string>
#include <string_view>
#include <vector>

struct ProgramOptions {
  bool showRecorder = false;  // the recorder's page is shown at start-up
  std::string auditFile;      // --audit FILE: the audit log the changes go to
  std::string replayFile;     // --replay FILE: a capture played back instead of a sensor
  double replaySpeed = 1.0;   // --speed S: 1 as recorded, 0 as fast as the window asks
};

// What the command line asks for.
enum class ProgramStart {
  Window,   // open the window with the options
  Help,     // print the usage and end with status 0
  Version,  // print the version and end with status 0
  Misuse,   // an unknown option or argument: one line to standard error, status 2
};

struct ParsedCommandLine {
  ProgramStart start = ProgramStart::Window;
  ProgramOptions options;
  std::string error;  // for Misuse: what was wrong
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The texts of --help and --version.
std::string UsageText();
std::string VersionText();

// The exit status of a misused command line.
inline constexpr int kMisuseStatus = 2;
