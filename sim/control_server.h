#pragma once
// The control channel: a Unix domain socket, owner-only, that takes one text
// command per line and answers each with one line.

#include <QLocalServer>
#include <QObject>
#include <string>

#include "sim/sim_core.h"

namespace sim {

class ControlServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxClients = 8;

  explicit ControlServer(SimCore& core, QObject* parent = nullptr);
  ~ControlServer() override;

  bool Listen(const std::string& path, std::string& error);

 private:
  void Accept();

  SimCore& core_;
  QLocalServer server_;
  int clients_ = 0;
};

}  // namespace sim
