/*
 * Runs the command line program as a child process and gathers its output and exit status. A run
 * is either one call that lasts until the program ends, or an object left running whose waits move
 * output from the QProcess into out_ and err_. Stop and Wait add what is still unread and hand
 * everything over. Each wait drives the pipes itself, so no event loop has to turn.
 */
#include "cli/cli_process.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kStartMs = 5000;
constexpr int kStopMs = 10000;

QString Program() {
  return QCoreApplication::applicationDirPath() + "/velmar-vudad-cli";
}

QStringList Arguments(const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  return list;
}

// out and err bring in what earlier waits already took from the pipes, and the unread rest goes
// behind it. The status stays -1 unless the process ended by exiting: a program that catches
// SIGTERM and exits with 143 gives 143, one killed by the signal itself gives -1.
CliResult Collect(QProcess& process, std::string out, std::string err = {}) {
  CliResult result;
  out += process.readAllStandardOutput().toStdString();
  result.out = std::move(out);
  result.err = std::move(err) + process.readAllStandardError().toStdString();
  if (process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit) {
    result.status = process.exitCode();
  }
  return result;
}

void EndFor(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(kStopMs);
}

}  // namespace

QProcessEnvironment CliEnvironment(const std::string& configHome) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome));
  env.insert("HOME", QString::fromStdString(configHome));
  // The audit log of the changes a test makes stays in the test's folder.
  env.insert("XDG_DATA_HOME", QString::fromStdString(configHome));
  return env;
}

CliResult RunCli(const std::vector<std::string>& args, const QProcessEnvironment& env,
                 int timeoutMs) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(Program(), Arguments(args));
  if (!process.waitForStarted(kStartMs)) return {-1, {}, process.errorString().toStdString()};
  process.closeWriteChannel();
  process.waitForFinished(timeoutMs);
  // Collected before the kill, so a run past its time still shows what it wrote, with status -1.
  CliResult result = Collect(process, {});
  EndFor(process);
  return result;
}

CliProcess::CliProcess(const std::vector<std::string>& args, const QProcessEnvironment& env) {
  process_.setProcessEnvironment(env);
  process_.start(Program(), Arguments(args));
  process_.waitForStarted(kStartMs);
  process_.closeWriteChannel();
}

CliProcess::~CliProcess() {
  EndFor(process_);
}

// The count runs from the program's start, not from this call: after 20 lines, a caller wanting 20
// more asks for 40.
bool CliProcess::WaitForLines(int lines, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const std::string more = process_.readAllStandardOutput().toStdString();
    lineEnds_ += std::count(more.begin(), more.end(), '\n');
    out_ += more;
    if (lineEnds_ >= lines) return true;
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
    // At least 1 ms, as the remaining time can reach 0 after the check above.
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
}

bool CliProcess::WaitForError(const std::string& text, int times, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // The wait wakes on standard error; standard output is taken in meanwhile
  // all the same, so that it cannot fill its pipe.
  process_.setReadChannel(QProcess::StandardError);
  bool found = false;
  for (;;) {
    err_ += process_.readAllStandardError().toStdString();
    const std::string more = process_.readAllStandardOutput().toStdString();
    lineEnds_ += std::count(more.begin(), more.end(), '\n');
    out_ += more;
    // Searched in all of err_, so a text split over two reads is found, and a second notice is
    // awaited with times = 2.
    found = Occurrences(err_, text) >= static_cast<std::size_t>(times);
    if (found || process_.state() == QProcess::NotRunning || deadline.hasExpired()) break;
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  // Put back on each way out of the loop, because WaitForLines sleeps until the current read
  // channel has data.
  process_.setReadChannel(QProcess::StandardOutput);
  return found;
}

bool CliProcess::WaitForFileSize(const std::string& path, long long bytes, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  const QString file = QString::fromStdString(path);
  for (;;) {
    // A new QFileInfo each round, since one object caches the size; a file not yet there counts as
    // 0 bytes.
    if (QFileInfo(file).size() >= bytes) return true;
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
    // A pause of 20 ms that the program's end cuts short; the file is then looked at once more
    // before giving up.
    process_.waitForFinished(20);
  }
}

bool CliProcess::WaitForFileLines(const std::string& path, int lines, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QFile file(QString::fromStdString(path));
  for (;;) {
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      file.close();
      if (bytes.count('\n') >= lines) return true;
    }
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
    process_.waitForFinished(20);
  }
}

CliResult CliProcess::Stop(int signal) {
  // Without a running process processId() is 0, and kill(0, ...) would signal the test program's
  // own process group.
  if (process_.state() == QProcess::Running)
    ::kill(static_cast<pid_t>(process_.processId()), signal);
  process_.waitForFinished(kStopMs);
  CliResult result = Collect(process_, std::move(out_), std::move(err_));
  // A moved-from string has no certain content, so both are emptied and the line count is set to
  // match.
  out_.clear();
  err_.clear();
  lineEnds_ = 0;
  EndFor(process_);
  return result;
}

CliResult CliProcess::Wait(int timeoutMs) {
  process_.waitForFinished(timeoutMs);
  CliResult result = Collect(process_, std::move(out_), std::move(err_));
  out_.clear();
  err_.clear();
  lineEnds_ = 0;
  EndFor(process_);
  return result;
}

// "a\nb\nc" gives whole {a, b} and rest "c"; text ending in "\n" leaves rest empty.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at)) {
    lines.whole.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  lines.rest = text.substr(at);
  return lines;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Going on one character further finds overlaps: "aa" stands twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
