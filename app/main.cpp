// Entry point of the control panel.

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/program_options.h"
#include "files/audit_trail.h"

// Help, version and misuse print their text and end here; only a window start goes on to WinMain,
// whose result becomes the exit status.
int main(int argc, char** argv) {
  // Skips the program name; with argc 0 the range is empty instead of starting past its end.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  switch (parsed.start) {
    case ProgramStart::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case ProgramStart::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case ProgramStart::Misuse:
      std::fprintf(stderr, "velmar-vudad: %s (try velmar-vudad --help)\n", parsed.error.c_str());
      return kMisuseStatus;
    case ProgramStart::Window:
      break;
  }
  // Has to come before WinMain, which returns only after the event loop and shut-down.
  if (!parsed.options.auditFile.empty()) SetAuditLogFile(parsed.options.auditFile);
  return WinMain(parsed.options);
}
