#pragma once
// velmar-vudad-cli run as a process from the test programs' folder: its exit
// status, standard output and standard error; or started and left running,
// to be stopped with a signal. Every wait is bounded.

#include <QProcess>
#include <QProcessEnvironment>
#include <string>
#include <vector>

struct CliResult {
  int status = -1;  // the exit status; -1 when it crashed or did not end in time
  std::string out;
  std::string err;
};

// The environment the command line runs in: the settings and the port map
// are looked for in a folder of the test's own, never in the user's.
QProcessEnvironment CliEnvironment(const std::string& configHome);

CliResult RunCli(const std::vector<std::string>& args, const QProcessEnvironment& env,
                 int timeoutMs = 30000);

// A command line left running: stopped by a signal while it works.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const QProcessEnvironment& env);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Waits until standard output holds at least `lines` line ends (false when
  // the process ended or the time ran out first).
  bool WaitForLines(int lines, int timeoutMs = 10000);
  // Line ends on standard output so far.
  [[nodiscard]] long long lines() const { return lineEnds_; }
  // Waits until standard error holds `text` at least `times` times.
  bool WaitForError(const std::string& text, int times = 1, int timeoutMs = 30000);
  // Standard error as far as a wait has read it.
  [[nodiscard]] const std::string& errorSoFar() const { return err_; }
  // Waits until the file holds at least `bytes` bytes.
  bool WaitForFileSize(const std::string& path, long long bytes, int timeoutMs = 10000);
  // Waits until the file holds at least `lines` line ends.
  bool WaitForFileLines(const std::string& path, int lines, int timeoutMs = 10000);
  // Sends SIGTERM (or SIGINT) and collects what it wrote and how it ended.
  CliResult Stop(int signal);
  // Waits for its own end and collects the same.
  CliResult Wait(int timeoutMs = 30000);

 private:
  QProcess process_;
  std::string out_;
  long long lineEnds_ = 0;  // in out_, counted as it comes
  std::string err_;         // standard error as far as read
};

// One line of text after another: the text split at "\n" (a last piece
// without its line end is kept apart in `rest`).
struct Lines {
  std::vector<std::string> whole;
  std::string rest;
};
Lines SplitLines(const std::string& text);

// How often part stands in text (overlapping places counted).
std::size_t Occurrences(const std::string& text, const std::string& part);
