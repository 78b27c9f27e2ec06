#include "support/test_support.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/program_callbacks.h"
#include "link/port_map.h"
#include "ui/dialogs.h"

namespace {

std::string auditDataHome;

void RemoveAuditDataHome() {
  std::error_code ec;
  std::filesystem::remove_all(auditDataHome, ec);
}

}  // namespace

void InstallTestDefaults() {
  // The changes tests make to the simulated sensor are logged in a folder of
  // the test program's own, never in the user's data folder.
  char pattern[] = "/tmp/velmar-test-data-XXXXXX";
  if (const char* made = ::mkdtemp(pattern)) {
    auditDataHome = made;
    ::setenv("XDG_DATA_HOME", made, 1);
    std::atexit(RemoveAuditDataHome);
  }
  // The line waits as in the window, also in tests that never build it.
  UseWindowEventsForLineWait();
  // A dialog nobody expected fails the test instead of waiting for a person.
  SetDialogResponder([](const DialogRequest& request) {
    ADD_FAILURE() << "unexpected dialog \"" << request.title << "\": " << request.text;
    return DialogAnswer{};
  });
}

std::string BinDir() {
  return QCoreApplication::applicationDirPath().toStdString();
}

ProgramSandbox::ProgramSandbox() {
  // mkdtemp() fills in the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/velmar-sandbox-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  EXPECT_NE(made, nullptr) << "no temporary folder";
  dir_ = made != nullptr ? made : "/nonexistent";
  std::filesystem::create_directories(std::filesystem::path(dir_) / "velmar-vudad");
  std::ofstream(settingsFile())
      << "[CONNECTION]\nCOMM TYPE = 0\nRS232 PORT = 1\n"
         "RS232 BAUDRATE = 4\nIP ADDRESS = \"\"\nPORT NUMBER = \"5000\"\n";
  std::ofstream(portMapFile()) << "1 = " << dir_ << "/no-such-port\n";
  if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
    // Remembers that the variable existed, since an unset one must be unset again, not left empty.
    hadConfigHome_ = true;
    savedConfigHome_ = home;
  }
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  SetSerialPortMapFile(portMapFile());
}

ProgramSandbox::~ProgramSandbox() {
  SetSerialPortMapFile("");
  if (hadConfigHome_) {
    ::setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // With an error code remove_all() does not throw on a file-system error, which would end the
  // program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string ProgramSandbox::settingsFile() const {
  return dir_ + "/velmar-vudad/VELMAR-Vudad.ini";
}

std::string ProgramSandbox::portMapFile() const {
  return dir_ + "/velmar-vudad/serial-ports.conf";
}
