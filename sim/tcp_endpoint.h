#pragma once
// The sensor's TCP port: one client at a time. A second client is turned away
// while the first is connected; when a client leaves, its session goes and
// the next one is taken.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

#include "sim/session.h"

namespace sim {

class TcpEndpoint : public QObject {
  Q_OBJECT

 public:
  TcpEndpoint(SimCore& core, SessionOptions options, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port, std::string& error);
  [[nodiscard]] quint16 port() const { return server_.serverPort(); }
  [[nodiscard]] Session* session() const { return session_; }

 private:
  void Accept();

  SimCore& core_;
  SessionOptions options_;
  QTcpServer server_;
  QPointer<Session> session_;
  QPointer<QTcpSocket> sessionSocket_;
};

}  // namespace sim
