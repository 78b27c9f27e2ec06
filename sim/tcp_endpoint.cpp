#include "sim/tcp_endpoint.h"

#include <QTcpSocket>
#include <array>

namespace sim {

TcpEndpoint::TcpEndpoint(SimCore& core, SessionOptions options, QObject* parent)
    : QObject(parent), core_(core), options_(options) {
  connect(&server_, &QTcpServer::newConnection, this, &TcpEndpoint::Accept);
}

bool TcpEndpoint::Listen(const QHostAddress& address, quint16 port, std::string& error) {
  if (!server_.listen(address, port)) {
    error = "cannot listen on " + address.toString().toStdString() + ":" + std::to_string(port) +
            ": " + server_.errorString().toStdString();
    return false;
  }
  return true;
}

void TcpEndpoint::Accept() {
  // A client that reconnects at once may come before the close of its old
  // connection has been seen here: look at the old one first, so that the
  // close ends its session and the newcomer is served instead of refused.
  if (session_ != nullptr && sessionSocket_ && server_.hasPendingConnections()) {
    sessionSocket_->waitForReadyRead(0);
    if (session_ == nullptr) return;  // the session's end has taken the newcomer
  }
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (session_ != nullptr) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Session::Io io;
    io.write = [socket](std::span<const std::uint8_t> bytes) -> std::size_t {
      const qint64 n = socket->write(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<qint64>(bytes.size()));
      socket->flush();
      return n > 0 ? static_cast<std::size_t>(n) : 0;
    };
    io.backlog = [socket] { return static_cast<std::size_t>(socket->bytesToWrite()); };
    io.want_writable = [] {};  // the socket buffers whatever it is given
    io.hang_up = [socket] {
      socket->disconnectFromHost();
      return true;
    };
    auto* session = new Session(core_, options_, std::move(io), this);
    socket->setParent(session);
    session_ = session;
    sessionSocket_ = socket;
    connect(socket, &QTcpSocket::readyRead, session, [socket, session] {
      std::array<std::uint8_t, 4096> buf{};
      for (;;) {
        const qint64 n = socket->read(reinterpret_cast<char*>(buf.data()), buf.size());
        if (n <= 0) {
          break;
        }
        session->Receive(std::span(buf).first(static_cast<std::size_t>(n)));
      }
    });
    connect(socket, &QTcpSocket::disconnected, session, [this, session] {
      if (session_ == session) {
        session_ = nullptr;
      }
      session->deleteLater();
      Accept();  // a client that waited in the backlog gets its turn
    });
  }
}

}  // namespace sim
