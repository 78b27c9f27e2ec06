#pragma once
// Helpers shared by the test programs.

#include <string>

// Set before any test runs: a dialog responder that fails the running test
// (a test that expects a dialog installs its own), so no test ever blocks.
void InstallTestDefaults();

// The folder of the test programs, the program and the user-interface file.
std::string BinDir();

// Keeps the program's files away from the machine while a test runs: the
// settings and the serial-port map live in a folder of the test's own
// (XDG_CONFIG_HOME points there, so the settings of the person running the
// tests are never read or written, and a program started from the test finds
// them too), serial port 1 leads to a device that does not exist, and the
// settings of a first start are written there. Undone when the sandbox goes.
class ProgramSandbox {
 public:
  ProgramSandbox();
  ~ProgramSandbox();
  ProgramSandbox(const ProgramSandbox&) = delete;
  ProgramSandbox& operator=(const ProgramSandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string settingsFile() const;
  std::string portMapFile() const;

 private:
  std::string dir_;
  std::string savedConfigHome_;
  bool hadConfigHome_ = false;
};
