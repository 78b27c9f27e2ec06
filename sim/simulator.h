#pragma once
// The whole simulated sensor: its state, its endpoints (TCP port,
// pseudo-terminal, control socket) and the trigger-mode pacer.

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "sim/control_server.h"
#include "sim/options.h"
#include "sim/pty_endpoint.h"
#include "sim/sim_core.h"
#include "sim/tcp_endpoint.h"

namespace sim {

class Simulator : public QObject {
  Q_OBJECT

 public:
  explicit Simulator(const Options& options, QObject* parent = nullptr);

  // Opens every endpoint the options ask for; false with the reason otherwise.
  bool Start(std::string& error);
  // The lines a launcher reads: "TCP <port>", "PTY <path>", "CONTROL <path>".
  [[nodiscard]] std::string EndpointLines() const;

 private:
  void TriggerTick();

  Options options_;
  SimCore core_;
  std::unique_ptr<TcpEndpoint> tcp_;
  std::unique_ptr<PtyEndpoint> pty_;
  std::unique_ptr<ControlServer> control_;
  QTimer trigger_timer_;
};

}  // namespace sim
