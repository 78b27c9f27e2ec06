#pragma once
// Starts velmar-sensor-sim from the test programs' folder for one test or
// suite, reads the endpoints it prints, talks to its control channel, and
// stops it again. Every wait is bounded.

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

class SimProcess {
 public:
  // Runs the simulator with --tcp-port 0 --pty --control <temp path> and the extra arguments.
  explicit SimProcess(const std::vector<std::string>& extra_args = {});
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // True once the simulator printed READY.
  [[nodiscard]] bool started() const { return started_; }
  // What went wrong at start: the simulator's error output or the launcher's reason.
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] int tcpPort() const { return tcp_port_; }
  [[nodiscard]] const std::string& ptyPath() const { return pty_path_; }
  [[nodiscard]] const std::string& controlPath() const { return control_path_; }

  // Sends one control command and returns the reply line without its newline,
  // or "ERR no reply" when none came within a few seconds.
  std::string command(const std::string& line);

 private:
  QTemporaryDir dir_;
  QProcess process_;
  std::unique_ptr<QLocalSocket> control_;
  bool started_ = false;
  std::string error_;
  int tcp_port_ = 0;
  std::string pty_path_;
  std::string control_path_;
};
