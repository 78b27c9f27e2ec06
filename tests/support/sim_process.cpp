/*
 * Runs the simulator as a child process, learns its endpoints from the lines it prints, and sends
 * it one-line commands over a local socket. The constructor and restart() both go through start(),
 * which sets started_ once READY is read; until then command() returns an error. The control
 * socket is opened by the first command and dropped by kill() or a missed reply, so a later
 * command connects afresh. The TCP port read in one run is handed to the next.
 */
#include "support/sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kStartMs = 5000;
constexpr int kReplyMs = 3000;
constexpr int kStopMs = 2000;

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& extra_args) {
  if (!dir_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  control_path_ = dir_.filePath("control.sock").toStdString();
  start(0, extra_args);
}

void SimProcess::start(int tcp_port, const std::vector<std::string>& extra_args) {
  started_ = false;
  error_.clear();
  QStringList args = {"--tcp-port", QString::number(tcp_port), "--pty", "--control",
                      QString::fromStdString(control_path_)};
  for (const std::string& a : extra_args) {
    args << QString::fromStdString(a);
  }
  process_.setProgram(QCoreApplication::applicationDirPath() + "/velmar-sensor-sim");
  process_.setArguments(args);
  process_.start(QIODevice::ReadOnly);
  if (!process_.waitForStarted(kStartMs)) {
    error_ = "cannot start: " + process_.errorString().toStdString();
    return;
  }
  const QDeadlineTimer deadline(kStartMs);
  while (!started_ && !deadline.hasExpired()) {
    // Waits only when no whole line is buffered, because one read may bring several lines or part
    // of one. The floor of 1 ms keeps the timeout positive when the deadline passes between the
    // two checks.
    if (!process_.canReadLine() && !process_.waitForReadyRead(static_cast<int>(
                                       std::max<qint64>(1, deadline.remainingTime())))) {
      break;  // exited or timed out
    }
    while (process_.canReadLine()) {
      const QString line = QString::fromUtf8(process_.readLine()).trimmed();
      if (line.startsWith("TCP ")) {
        // Four characters cover the word and its space: "TCP 40123" gives 40123.
        tcp_port_ = line.mid(4).toInt();
      } else if (line.startsWith("PTY ")) {
        pty_path_ = line.mid(4).toStdString();
      } else if (line == "READY") {
        started_ = true;
      }
    }
  }
  if (!started_) {
    // A simulator that is exiting gets up to two seconds to finish, so its error output is
    // complete when read.
    process_.waitForFinished(kStopMs);
    error_ = process_.readAllStandardError().toStdString();
    if (error_.empty()) {
      error_ = "no READY line from the simulator";
    }
  }
}

void SimProcess::kill() {
  control_.reset();
  started_ = false;
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(kStopMs);
  // Nothing of this run may be read as the next one's endpoints.
  process_.readAllStandardOutput();
  process_.readAllStandardError();
}

bool SimProcess::restart(const std::vector<std::string>& extra_args) {
  kill();
  // The port it had: the sensor comes back where the program looks for it.
  start(tcp_port_, extra_args);
  return started_;
}

SimProcess::~SimProcess() {
  control_.reset();
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    // A polite stop first, a forced one after two seconds. dir_ is declared before process_, so
    // the folder with the socket is removed after the process object is gone.
    if (!process_.waitForFinished(kStopMs)) {
      process_.kill();
      process_.waitForFinished(kStopMs);
    }
  }
}

std::string SimProcess::command(const std::string& line) {
  if (!started_) {
    return "ERR not started";
  }
  if (!control_ || control_->state() != QLocalSocket::ConnectedState) {
    control_ = std::make_unique<QLocalSocket>();
    control_->connectToServer(QString::fromStdString(control_path_));
    if (!control_->waitForConnected(kReplyMs)) {
      control_.reset();
      return "ERR no reply";
    }
  }
  control_->write(QByteArray::fromStdString(line + "\n"));
  control_->waitForBytesWritten(kReplyMs);
  const QDeadlineTimer deadline(kReplyMs);
  while (!control_->canReadLine()) {
    if (deadline.hasExpired() || !control_->waitForReadyRead(static_cast<int>(
                                     std::max<qint64>(1, deadline.remainingTime())))) {
      // The connection is given up along with the reply: a late answer left on it would be read as
      // the reply to the next command.
      control_.reset();
      return "ERR no reply";
    }
  }
  return QString::fromUtf8(control_->readLine()).trimmed().toStdString();
}
