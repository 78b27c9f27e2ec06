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

  // Ends the simulator at once (SIGKILL), as a sensor that loses its power:
  // its connections drop without a word.
  void kill();
  // Starts it again, after kill() or while it runs, on the same TCP port and
  // control path, with these extra arguments instead of the first ones. True
  // once it printed READY; error() says why not.
  bool restart(const std::vector<std::string>& extra_args = {});

  // Sends one control command and returns the reply line without its newline,
  // or "ERR no reply" when none came within a few seconds.
  std::string command(const std::string& line);

 private:
  // Starts the simulator on tcp_port (0: a free one) and reads its endpoints.
  void start(int tcp_port, const std::vector<std::string>& extra_args);

  QTemporaryDir dir_;
  QProcess process_;
  std::unique_ptr<QLocalSocket> control_;
  bool started_ = false;
  std::string error_;
  int tcp_port_ = 0;
  std::string pty_path_;
  std::string control_path_;
};
