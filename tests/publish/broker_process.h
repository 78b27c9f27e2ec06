#pragma once
// A real MQTT broker (mosquitto) for the tests and benchmarks: started on a
// free port of the loopback with a configuration written into a folder of
// its own, stopped and started again on the same port, and its log kept.
// Every wait is bounded.

#include <QProcess>
#include <QTemporaryDir>
#include <string>

// The listener's certificate and key: not empty, it speaks TLS only.
struct BrokerTls {
  std::string certFile;
  std::string keyFile;
};

struct BrokerConfig {
  // Not empty: only this user with this password may log in.
  std::string user;
  std::string password;
  BrokerTls tls;
  // Not empty: the access rules (mosquitto's acl_file); lines before any
  // "user" line are those of clients without a login.
  std::string acl;
};

class BrokerProcess {
 public:
  explicit BrokerProcess(BrokerConfig config = {});
  ~BrokerProcess();
  BrokerProcess(const BrokerProcess&) = delete;
  BrokerProcess& operator=(const BrokerProcess&) = delete;

  // Starts it (again, on the same port); true once it has said it runs.
  bool Start();
  // The certificate it shows from its next Start on.
  bool UseCertificate(BrokerTls tls);
  // Ends it with SIGTERM, as a service manager does: it saves its clients'
  // sessions and the messages they still have to get, and takes them up
  // again at the next Start.
  void Stop();
  // True once its log since the last Start holds text (within timeoutMs),
  // at least `times` times.
  bool WaitForLog(const std::string& text, int timeoutMs, int times = 1);
  // How often its log since the last Start holds text, as far as read.
  [[nodiscard]] int CountInLog(const std::string& text) const;

  [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }
  [[nodiscard]] int port() const { return port_; }
  // Why it did not start, with its log.
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  bool WriteConfig();

  int port_ = 0;
  std::string config_;  // all but the listener's certificate
  BrokerTls tls_;
  std::string error_;
  std::string log_;
};

// A loopback port nothing listens on (just now).
int FreePort();
