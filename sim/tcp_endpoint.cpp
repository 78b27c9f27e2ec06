#include "sim/tcp_endpoint.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace sim {
namespace {

constexpr int kBacklog = 8;

// A listening socket of our own, so that nothing accepts behind our back.
UniqueFd ListenSocket(const QHostAddress& address, quint16 port, std::string& error) {
  sockaddr_in in4{};
  sockaddr_in6 in6{};
  const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
  if (v6) {
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(in6.sin6_addr.s6_addr, bytes.c, sizeof in6.sin6_addr.s6_addr);
  } else {
    in4.sin_family = AF_INET;
    in4.sin_port = htons(port);
    in4.sin_addr.s_addr = htonl(address.toIPv4Address());
  }
  const auto* where =
      v6 ? reinterpret_cast<const sockaddr*>(&in6) : reinterpret_cast<const sockaddr*>(&in4);
  const socklen_t length = v6 ? sizeof in6 : sizeof in4;
  UniqueFd fd(::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int on = 1;
  if (!fd.valid() || ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(fd.get(), where, length) != 0 || ::listen(fd.get(), kBacklog) != 0) {
    error = std::strerror(errno);
    return {};
  }
  return fd;
}

quint16 BoundPort(int fd) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
  if (storage.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

}  // namespace

TcpEndpoint::TcpEndpoint(SimCore& core, SessionOptions options, TcpOptions tcp, QObject* parent)
    : QObject(parent), core_(core), options_(options), tcp_(tcp) {
  connect(&server_, &QTcpServer::newConnection, this, &TcpEndpoint::Accept);
}

bool TcpEndpoint::Listen(const QHostAddress& address, quint16 port, std::string& error) {
  const auto where = address.toString().toStdString() + ":" + std::to_string(port);
  if (!tcp_.one_client) {
    if (!server_.listen(address, port)) {
      error = "cannot listen on " + where + ": " + server_.errorString().toStdString();
      return false;
    }
    return true;
  }
  std::string why;
  listen_fd_ = ListenSocket(address, port, why);
  if (!listen_fd_.valid()) {
    error = "cannot listen on " + where + ": " + why;
    return false;
  }
  listen_port_ = BoundPort(listen_fd_.get());
  backlog_ = std::make_unique<QSocketNotifier>(listen_fd_.get(), QSocketNotifier::Read);
  connect(backlog_.get(), &QSocketNotifier::activated, this, &TcpEndpoint::TakeFromBacklog);
  return true;
}

quint16 TcpEndpoint::port() const {
  return tcp_.one_client ? listen_port_ : server_.serverPort();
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
    Serve(socket);
  }
}

void TcpEndpoint::TakeFromBacklog() {
  // The newcomers stay where they are until the client served now has gone.
  backlog_->setEnabled(false);
  if (session_ != nullptr) return;
  const int fd = ::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    backlog_->setEnabled(true);  // nothing to take after all: wait for the next
    return;
  }
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(fd)) {
    ::close(fd);
    socket->deleteLater();
    backlog_->setEnabled(true);
    return;
  }
  Serve(socket);
}

void TcpEndpoint::Serve(QTcpSocket* socket) {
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
  // A capture served plays from its start for each client (one connection each).
  if (core_.recording) core_.recording->Restart();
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
  // Our end stays open, through a second descriptor, until the client is let go.
  auto held = std::make_shared<UniqueFd>(
      tcp_.release_ms > 0
          ? ::fcntl(static_cast<int>(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0)
          : -1);
  connect(socket, &QTcpSocket::disconnected, session,
          [this, session, held] { ClientClosed(session, held); });
}

void TcpEndpoint::ClientClosed(Session* session, const std::shared_ptr<UniqueFd>& held) {
  if (!held->valid()) {
    SessionEnded(session);
    return;
  }
  session->Reset();
  // The held descriptor closes, and the client sees our end close, once the
  // session has ended and the next client may come.
  QTimer::singleShot(tcp_.release_ms, this, [this, session, held] { SessionEnded(session); });
}

void TcpEndpoint::SessionEnded(Session* session) {
  if (session_ == session) {
    session_ = nullptr;
  }
  session->deleteLater();
  // A client that waited in the backlog gets its turn.
  if (tcp_.one_client) {
    backlog_->setEnabled(true);
  } else {
    Accept();
  }
}

}  // namespace sim
