// The program as a whole: how it ends.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "support/sim_orders.h"
#include "support/sim_process.h"
#include "support/test_support.h"

namespace {

QString ProgramPath() {
  return QString::fromStdString(BinDir()) + "/velmar-vudad";
}

QProcessEnvironment OffscreenEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// WinMain's -1, as the process's exit status.
constexpr int kStartFailed = 255;

// Runs a copy of the program from a folder of its own, beside the given
// user-interface file content (none: no file). It must say on standard error
// which file it could not load and what to do, show a message box, and end
// with kStartFailed once asked to (the box then counts as closed).
void ExpectUserInterfaceFileRefused(const QByteArray* uir, const char* what) {
  const ProgramSandbox sandbox;
  QTemporaryDir dir;
  const QString exe = dir.filePath("velmar-vudad");
  ASSERT_TRUE(QFile::copy(ProgramPath(), exe));
  if (uir != nullptr) {
    QFile f(dir.filePath("VELMAR-ScopeV20.uir"));
    ASSERT_TRUE(f.open(QFile::WriteOnly));
    f.write(*uir);
  }
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.setWorkingDirectory(dir.path());
  p.start(exe, {});
  ASSERT_TRUE(p.waitForStarted(5000));
  const QByteArray told = "velmar-vudad: Cannot load the user-interface file " +
                          dir.filePath("VELMAR-ScopeV20.uir").toUtf8() + ": " + what +
                          ".\nReinstall the program, or put the VELMAR-ScopeV20.uir of this "
                          "version beside it.\n";
  QByteArray err;
  for (int i = 0; i < 200 && !err.contains(told) && p.state() == QProcess::Running; ++i) {
    p.waitForReadyRead(50);
    err += p.readAllStandardError();
  }
  EXPECT_TRUE(err.contains(told)) << err.toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(2000)) << "the message box held the program";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), kStartFailed);
}

TEST(ProgramExit, MissingOrDamagedUserInterfaceFileIsNamedAndEndsWithError) {
  ExpectUserInterfaceFileRefused(nullptr, "it is missing");
  const char* const damagedText = "it is damaged or does not hold this program's panels";
  const QByteArray damaged = "<?xml version=\"1.0\"?><ui version=\"4.0\"><widget class=";
  ExpectUserInterfaceFileRefused(&damaged, damagedText);
  const QByteArray noPanels =
      "<?xml version=\"1.0\"?><ui version=\"4.0\"><class>X</class>"
      "<widget class=\"QWidget\" name=\"X\"/></ui>";
  ExpectUserInterfaceFileRefused(&noPanels, damagedText);
}

TEST(ProgramExit, NoDisplayEndsAtOnceWithError) {
  const ProgramSandbox sandbox;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), kStartFailed);
  EXPECT_TRUE(p.readAllStandardError().contains("no display"));
}

// The answers that need no window come without a display, on the right
// stream and with their status; a misused command line opens no window.
TEST(ProgramExit, HelpVersionAndMisuseNeedNoDisplay) {
  const ProgramSandbox sandbox;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  struct Case {
    QStringList arguments;
    int status;
    const char* out;
    const char* err;
  };
  for (const Case& c : {
           Case{{"--help"}, 0, "--recorder   show the data recorder's page at start-up", ""},
           Case{{"-h"}, 0, "Ctrl+R       show or hide the data recorder's page", ""},
           Case{{"--help"}, 0, "Ctrl+L       open the frame log", ""},
           Case{{"--version"}, 0, "velmar-vudad 2.", ""},
           Case{{"--recorder", "--frobnicate"},
                2,
                "",
                "velmar-vudad: unknown option --frobnicate (try velmar-vudad --help)\n"},
           Case{{"sensor.ini"}, 2, "", "velmar-vudad: unexpected argument sensor.ini"},
           Case{{"--help"}, 0, "--audit FILE the audit log", ""},
           Case{{"--audit"}, 2, "", "velmar-vudad: --audit needs a file name"},
       }) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(ProgramPath(), c.arguments);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    if (*c.out == '\0') {
      EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    if (*c.err == '\0') {
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    }
  }
}

// Waits (at most 20 s, while it runs) until the process catches SIGTERM, as
// /proc/<pid>/status tells in its mask of caught signals.
bool CatchesSigterm(QProcess& p) {
  const std::string status = "/proc/" + std::to_string(p.processId()) + "/status";
  for (int i = 0; i < 400 && p.state() == QProcess::Running; ++i) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      if ((caught >> (SIGTERM - 1)) & 1U) return true;
    }
    p.waitForFinished(50);
  }
  return false;
}

TEST(ProgramExit, ClosingTheWindowEndsWithStatusZero) {
  const ProgramSandbox sandbox;
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForStarted(5000));
  // The window is open and waits for the operator once the program catches
  // termination requests; one sent before that would end it by default.
  ASSERT_TRUE(CatchesSigterm(p)) << "the program never came up";
  // A termination request closes the window as the operator would.
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  // The settings were written on the way out, into the sandbox.
  QFile settings(QString::fromStdString(sandbox.settingsFile()));
  ASSERT_TRUE(settings.open(QFile::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Hardware-Type"));
}

// A virtual X server of its own, on the first free display, which it picks
// and names itself; no display when the machine has no Xvfb.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    const UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    ::fcntl(readEnd.get(), F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(writeEnd.get());
    std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                     "0",    "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawnp(&pid_, "Xvfb", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    writeEnd.reset();
    if (spawned != 0) {
      pid_ = -1;
      return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready{readEnd.get(), POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 10000) == 1 && ::read(readEnd.get(), &c, 1) == 1 && c != '\n') {
      number += c;
    }
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when there is no server.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// On a real X server the platform loads libraries the offscreen tests never
// meet (the session bus among them); closing there ends as cleanly, and in
// the sanitizer build with nothing left unfreed.
TEST(ProgramExit, ClosingTheWindowOnAnXServerEndsWithStatusZero) {
  const VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb on this machine";
  const ProgramSandbox sandbox;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", QString::fromStdString(display.name()));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForStarted(5000));
  ASSERT_TRUE(CatchesSigterm(p)) << "the program never came up: "
                                 << p.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(20000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(p.exitCode(), 0) << err;
}

// Closing still ends the program when the settings cannot be saved, and says
// so on standard error, as the window is gone.
TEST(ProgramExit, ASettingsFileThatCannotBeWrittenIsToldAtClose) {
  const ProgramSandbox sandbox;
  std::filesystem::remove(sandbox.settingsFile());
  std::filesystem::create_directory(sandbox.settingsFile());
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForStarted(5000));
  ASSERT_TRUE(CatchesSigterm(p)) << "the program never came up";
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  const std::string told =
      "Settings not saved to \"" + sandbox.settingsFile() + "\": Is a directory";
  EXPECT_TRUE(p.readAllStandardError().contains(told.c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.settingsFile()));
}

// SIGTERM while a message box is open (here the one of a refused sensor at
// start-up): the box counts as closed and the program ends in order at once,
// its settings saved.
TEST(ProgramExit, TerminationClosesAnOpenMessageBox) {
  SimProcess sim({"--family", "K-VEX-NA"});
  ASSERT_TRUE(sim.started()) << sim.error();
  const ProgramSandbox sandbox;
  std::ofstream(sandbox.settingsFile())
      << "[CONNECTION]\nCOMM TYPE = 1\nRS232 PORT = 1\nRS232 BAUDRATE = 4\n"
         "IP ADDRESS = \"127.0.0.1\"\nPORT NUMBER = \""
      << sim.tcpPort() << "\"\n";
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForStarted(5000));
  // The version request is answered: the refusal's box opens right after.
  for (int i = 0; i < 200 && SimOrders(sim).find("7:0") == std::string::npos; ++i) {
    p.waitForFinished(50);
  }
  ASSERT_NE(SimOrders(sim).find("7:0"), std::string::npos) << "no version request";
  p.waitForFinished(300);
  ASSERT_EQ(p.state(), QProcess::Running) << "the box did not wait for the operator";
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(2000)) << "the open box held the program";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  QFile settings(QString::fromStdString(sandbox.settingsFile()));
  ASSERT_TRUE(settings.open(QFile::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Hardware-Type"));
}

}  // namespace
