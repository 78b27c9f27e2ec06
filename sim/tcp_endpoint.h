#pragma once
// The sensor's TCP port: one client at a time. By default a second client is
// turned away while the first is connected; when a client leaves, its session
// goes and the next one is taken. With one_client, as on a small sensor whose
// network stack serves one connection, a newcomer is not accepted at all while
// a client is served: it waits in the listen backlog, connected as far as its
// own side can tell, and its requests wait unread until the current client
// has gone. With release_ms, a client that has closed is let go (our end of
// its connection closed, the next client taken) only that much later, as by a
// sensor that looks at its line between measurements.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>

#include "common/unique_fd.h"
#include "sim/session.h"

namespace sim {

struct TcpOptions {
  bool one_client = false;  // newcomers wait in the listen backlog instead of being turned away
  int release_ms = 0;       // a client that has closed is let go this much later
};

class TcpEndpoint : public QObject {
  Q_OBJECT

 public:
  TcpEndpoint(SimCore& core, SessionOptions options, TcpOptions tcp, QObject* parent = nullptr);

  bool Listen(const QHostAddress& address, quint16 port, std::string& error);
  [[nodiscard]] quint16 port() const;
  [[nodiscard]] Session* session() const { return session_; }

 private:
  void Accept();
  void TakeFromBacklog();
  void Serve(QTcpSocket* socket);
  void ClientClosed(Session* session, const std::shared_ptr<UniqueFd>& held);
  void SessionEnded(Session* session);

  SimCore& core_;
  SessionOptions options_;
  TcpOptions tcp_;
  QTcpServer server_;
  // The one-client listener: the socket and the notifier that says a
  // newcomer waits; the notifier is off while a client is served.
  UniqueFd listen_fd_;
  quint16 listen_port_ = 0;
  std::unique_ptr<QSocketNotifier> backlog_;
  QPointer<Session> session_;
  QPointer<QTcpSocket> sessionSocket_;
};

}  // namespace sim
