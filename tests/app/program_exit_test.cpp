// The program as a whole: how it ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include <gtest/gtest.h>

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

// Runs a copy of the program from a folder of its own, beside the given
// user-interface file content (none: no file).
int RunCopyWithUir(const QByteArray* uir) {
  QTemporaryDir dir;
  const QString exe = dir.filePath("velmar-vudad");
  EXPECT_TRUE(QFile::copy(ProgramPath(), exe));
  if (uir != nullptr) {
    QFile f(dir.filePath("VELMAR-ScopeV20.uir"));
    EXPECT_TRUE(f.open(QFile::WriteOnly));
    f.write(*uir);
  }
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.setWorkingDirectory(dir.path());
  p.start(exe, {});
  EXPECT_TRUE(p.waitForFinished(10000));
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1000;
}

TEST(ProgramExit, MissingOrDamagedUserInterfaceFileEndsAtOnceWithError) {
  EXPECT_NE(RunCopyWithUir(nullptr), 0);
  const QByteArray damaged = "<?xml version=\"1.0\"?><ui version=\"4.0\"><widget class=";
  EXPECT_NE(RunCopyWithUir(&damaged), 0);
  const QByteArray noPanels =
      "<?xml version=\"1.0\"?><ui version=\"4.0\"><class>X</class>"
      "<widget class=\"QWidget\" name=\"X\"/></ui>";
  EXPECT_NE(RunCopyWithUir(&noPanels), 0);
}

TEST(ProgramExit, ClosingTheWindowEndsWithStatusZero) {
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(ProgramPath(), {});
  ASSERT_TRUE(p.waitForStarted(5000));
  // Still running after a while: the window is open and waits for the operator.
  EXPECT_FALSE(p.waitForFinished(1500));
  // A termination request closes the window as the operator would.
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
