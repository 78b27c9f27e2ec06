/*
 * Writes a configuration for mosquitto, runs the program as a child process and gathers its output
 * in one log. The constructor settles the port, the login and the access rules, then starts the
 * broker; if a step fails it leaves the reason in the error text and does not go on. Start, Stop
 * and WaitForLog all add to the same log, which Start empties first, so a search covers the
 * current run only. The port and the folder stay the same for the object's life, which lets a
 * restarted broker find its sessions again.
 */
#include "publish/broker_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <algorithm>
#include <utility>

namespace {

constexpr int kStartMs = 10000;
constexpr int kStopMs = 10000;

QString Program(const QString& name) {
  QString path = QStandardPaths::findExecutable(name);
  // The broker is often installed in a system folder that an ordinary user's PATH leaves out.
  if (path.isEmpty()) path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin"});
  return path;
}

bool WriteFile(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as a failure, so the broker is not started on half a file.
  return file.write(text.data(), static_cast<qint64>(text.size())) ==
         static_cast<qint64>(text.size());
}

}  // namespace

int FreePort() {
  QTcpServer server;
  // Port 0 lets the system choose. The server closes on return and frees the port for the broker;
  // 0 as the result means none was found, and Start then refuses.
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

BrokerProcess::BrokerProcess(BrokerConfig config) : tls_(std::move(config.tls)) {
  if (!dir_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  port_ = FreePort();
  const std::string dir = dir_.path().toStdString();
  // Sessions and their messages are kept across a stop, as a plant's broker
  // keeps them; no limit that matters on what a subscriber has queued (0,
  // none at all, makes mosquitto 2.0.11 drop a client whose publish it
  // refused). As root the broker would change to its own user, who may not
  // write the folder.
  config_ = "listener " + std::to_string(port_) + " 127.0.0.1\n" +
            "persistence true\n"
            "persistence_location " +
            dir +
            "/\n"
            "max_queued_messages 100000000\n"
            "user root\n"
            "log_dest stderr\n"
            "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n";
  if (config.user.empty()) {
    config_ += "allow_anonymous true\n";
  } else {
    const QString passwords = dir_.filePath("passwords");
    QProcess passwd;
    passwd.start(Program("mosquitto_passwd"),
                 {"-c", "-b", passwords, QString::fromStdString(config.user),
                  QString::fromStdString(config.password)});
    // A program that is not installed fails here as well, hence the hint to install it.
    if (!passwd.waitForFinished(kStartMs) || passwd.exitCode() != 0) {
      error_ = "mosquitto_passwd failed: " + passwd.readAllStandardError().toStdString() +
               " (install mosquitto)";
      return;
    }
    config_ += "allow_anonymous false\npassword_file " + passwords.toStdString() + "\n";
  }
  if (!config.acl.empty()) {
    const QString acl = dir_.filePath("acl");
    if (!WriteFile(acl, config.acl)) {
      error_ = "the access rules could not be written";
      return;
    }
    config_ += "acl_file " + acl.toStdString() + "\n";
  }
  if (!WriteConfig()) return;
  Start();
}

bool BrokerProcess::WriteConfig() {
  // Built anew from config_ each time, so a second certificate replaces the first and does not add
  // to it. The lines may go at the end because there is one listener, and they apply to it.
  std::string text = config_;
  if (!tls_.certFile.empty()) {
    text += "certfile " + tls_.certFile + "\nkeyfile " + tls_.keyFile + "\n";
  }
  if (!WriteFile(dir_.filePath("mosquitto.conf"), text)) {
    error_ = "the configuration could not be written";
    return false;
  }
  return true;
}

bool BrokerProcess::UseCertificate(BrokerTls tls) {
  tls_ = std::move(tls);
  return WriteConfig();
}

BrokerProcess::~BrokerProcess() {
  if (process_.state() != QProcess::NotRunning) {
    // Killed rather than stopped: the saved sessions would go with the temporary folder anyway.
    // The wait lets the process end before the folder is removed.
    process_.kill();
    process_.waitForFinished(kStopMs);
  }
}

bool BrokerProcess::Start() {
  // An empty configuration means that the constructor gave up before it had a folder.
  if (port_ == 0 || config_.empty()) return false;
  if (running()) return true;
  const QString program = Program("mosquitto");
  if (program.isEmpty()) {
    error_ = "mosquitto not found (install mosquitto: scripts/install-deps.sh)";
    return false;
  }
  // The last run's " running" would otherwise end the wait below at once.
  log_.clear();
  // The broker logs to stderr; merged, it arrives through readAll with the rest.
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(program, {"-c", dir_.filePath("mosquitto.conf")});
  if (!process_.waitForStarted(kStartMs)) {
    error_ = "cannot start mosquitto: " + process_.errorString().toStdString();
    return false;
  }
  // It says so once its listener is open.
  const QDeadlineTimer deadline(kStartMs);
  while (log_.find(" running") == std::string::npos) {
    if (process_.state() != QProcess::Running || deadline.hasExpired()) {
      // A moment for a process that is just ending, so its last lines, mostly the reason, get into
      // the error.
      process_.waitForFinished(100);
      log_ += process_.readAll().toStdString();
      error_ = "mosquitto did not start on port " + std::to_string(port_) + ": " + log_;
      return false;
    }
    // At least 1 ms, as Qt takes -1 for a wait without end.
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    log_ += process_.readAll().toStdString();
  }
  return true;
}

void BrokerProcess::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(kStopMs)) {
    process_.kill();
    process_.waitForFinished(kStopMs);
  }
  // Read after the end, so what the broker logs while shutting down can still be searched.
  log_ += process_.readAll().toStdString();
}

int BrokerProcess::CountInLog(const std::string& text) const {
  int count = 0;
  // Moves on by the text's length, so overlapping finds count once; text must not be empty.
  for (auto at = log_.find(text); at != std::string::npos; at = log_.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

bool BrokerProcess::WaitForLog(const std::string& text, int timeoutMs, int times) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // Reads and counts before looking at the process, so a line written just before the broker
    // ended is still found. With a timeout of 0 it looks once.
    log_ += process_.readAll().toStdString();
    if (CountInLog(text) >= times) return true;
    if (!running() || deadline.hasExpired()) return false;
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}
