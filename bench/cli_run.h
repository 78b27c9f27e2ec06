#pragma once
// How the command-line benchmarks run velmar-vudad-cli: as a process of its
// own beside the benchmark, on a line to this machine.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>

// A port on this machine as --tcp and --mqtt take it.
inline QString LocalAddress(int port) {
  return "127.0.0.1:" + QString::number(port);
}

// velmar-vudad-cli with `args`, its standard output into the file `out` (or
// thrown away when `out` is empty): false, its standard error printed, when
// it does not end within `timeoutMs` or ends with another status than 0.
inline bool RunCli(const QStringList& args, const QString& out, int timeoutMs) {
  QProcess cli;
  if (out.isEmpty()) {
    cli.setStandardOutputFile(QProcess::nullDevice());
  } else {
    cli.setStandardOutputFile(out, QIODevice::Truncate);
  }
  cli.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli", args);
  if (!cli.waitForFinished(timeoutMs) || cli.exitCode() != 0) {
    std::fprintf(stderr, "velmar-vudad-cli: %s\n", cli.readAllStandardError().constData());
    return false;
  }
  return true;
}
