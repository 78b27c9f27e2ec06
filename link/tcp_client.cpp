// TCP client conversations over QTcpSocket.

#include "link/tcp_client.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <map>
#include <utility>

namespace {

struct Conversation {
  QPointer<QTcpSocket> socket;
  TcpCallback callback = nullptr;
  void* callbackData = nullptr;
  bool readWaiting = false;  // ClientTCPRead is waiting for data: it takes the bytes itself
};

struct Conversations {
  std::map<std::uint32_t, Conversation> byHandle;
  std::uint32_t next = 1;
};

Conversations& State() {
  static Conversations state;
  return state;
}

Conversation* Find(std::uint32_t handle) {
  auto& byHandle = State().byHandle;
  const auto it = byHandle.find(handle);
  return it == byHandle.end() ? nullptr : &it->second;
}

std::uint32_t NewHandle() {
  auto& state = State();
  while (state.next == 0 || state.byHandle.contains(state.next)) ++state.next;
  return state.next++;
}

// The program is ending: no more waiting for the network. The wait under
// way, if any, is the loop that abandoning quits.
struct Abandoning {
  bool abandoned = false;
  QEventLoop* wait = nullptr;
};

Abandoning& Abandon() {
  static Abandoning state;
  return state;
}

// Runs the wait's loop unless the waits are abandoned; abandoning them
// meanwhile quits it.
void RunWait(QEventLoop& loop, QTimer& deadline, int timeoutMs) {
  auto& abandon = Abandon();
  if (abandon.abandoned) return;
  QEventLoop* outer = std::exchange(abandon.wait, &loop);
  deadline.start(timeoutMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  abandon.wait = outer;
}

// Waits until the server closes its end, for at most timeoutMs, after our
// end has stopped sending; what the server still sends is thrown away. True
// when it closed.
bool WaitForServerClose(QTcpSocket* socket, int timeoutMs) {
  if (socket->state() != QAbstractSocket::ConnectedState) return true;
  socket->flush();
  // A connection the system has already given up leaves nothing to wait for.
  if (::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR) != 0) return true;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(socket, &QTcpSocket::readyRead, &loop, [socket] { socket->readAll(); });
  socket->readAll();
  if (socket->state() == QAbstractSocket::ConnectedState) RunWait(loop, deadline, timeoutMs);
  return socket->state() != QAbstractSocket::ConnectedState;
}

// Forgets the conversation, after waiting up to waitMs for the server to let
// it go; the socket goes at the next event processing, as this may run inside
// one of its own signals. 0, or TCP_ERR_TIMEOUT when the wait ran out.
int Drop(std::uint32_t handle, int waitMs = 0) {
  auto& byHandle = State().byHandle;
  const auto it = byHandle.find(handle);
  if (it == byHandle.end()) return 0;
  QPointer<QTcpSocket> socket = it->second.socket;
  byHandle.erase(it);
  if (!socket) return 0;
  socket->disconnect();
  const bool released = waitMs <= 0 || WaitForServerClose(socket, waitMs);
  if (socket) {
    socket->disconnectFromHost();
    socket->deleteLater();
  }
  return released ? 0 : TCP_ERR_TIMEOUT;
}

void Deliver(std::uint32_t handle, int event) {
  const Conversation* c = Find(handle);
  if (c == nullptr || c->callback == nullptr) return;
  if (event == TCP_DATAREADY && c->readWaiting) return;
  c->callback(handle, event, 0, c->callbackData);
}

std::string& LastConnectFailure() {
  static std::string text;
  return text;
}

std::string ConnectFailureText(const QTcpSocket& socket, bool timedOut, int timeoutMs) {
  if (timedOut) {
    return "no answer within " + QString::number(timeoutMs / 1000.0).toStdString() + " s";
  }
  switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
      return "name not resolved";
    case QAbstractSocket::ConnectionRefusedError:
      return "connection refused";
    case QAbstractSocket::RemoteHostClosedError:
      return "connection closed by the sensor";
    default:
      return socket.errorString().toStdString();
  }
}

int ConnectError(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::HostNotFoundError:
      return TCP_ERR_UNABLE_TO_ESTABLISH_CONNECTION;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::RemoteHostClosedError:
      return TCP_ERR_FAILED_TO_CONNECT;
    case QAbstractSocket::SocketTimeoutError:
      return TCP_ERR_TIMEOUT;
    default:
      return TCP_ERR_GENERAL_IO;
  }
}

// Waits for the connect, host lookup included, for at most timeoutMs. Socket
// and timer events run meanwhile but no operator input: the lookup runs in
// the background, so a slow name server cannot hold the window beyond the
// time given, as a blocking lookup would. 0, or the TCP_ERR_* of the failure.
int WaitForConnected(QTcpSocket* socket, int timeoutMs) {
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  QObject::connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  if (socket->state() != QAbstractSocket::ConnectedState &&
      socket->state() != QAbstractSocket::UnconnectedState) {
    RunWait(loop, deadline, timeoutMs);
  }
  if (socket->state() == QAbstractSocket::ConnectedState) return 0;
  if (Abandon().abandoned) {
    LastConnectFailure() = "given up, the program is ending";
    return TCP_ERR_TIMEOUT;
  }
  LastConnectFailure() = ConnectFailureText(*socket, timedOut, timeoutMs);
  return timedOut ? TCP_ERR_TIMEOUT : ConnectError(socket->error());
}

}  // namespace

int ConnectToTCPServer(std::uint32_t* handle, int port, std::string_view host, TcpCallback callback,
                       void* callbackData, int timeoutMs) {
  LastConnectFailure().clear();
  if (handle == nullptr || host.empty() || port < 1 || port > 65535 || timeoutMs < 0) {
    LastConnectFailure() = host.empty() ? "no address given" : "invalid port number";
    return TCP_ERR_INVALID_PARAMETER;
  }
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return TCP_ERR_UNABLE_TO_REGISTER_SERVICE;

  auto* socket = new QTcpSocket(app);  // owned by the application until dropped
  socket->connectToHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())),
                        static_cast<quint16>(port));
  if (const int code = WaitForConnected(socket, timeoutMs); code < 0) {
    socket->abort();
    socket->deleteLater();
    return code;
  }
  // Requests are small and answered one at a time: send each at once.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

  const std::uint32_t h = NewHandle();
  State().byHandle[h] = Conversation{socket, callback, callbackData, false};
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [h] { Deliver(h, TCP_DATAREADY); });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, [h] {
    Deliver(h, TCP_DISCONNECT);
    Drop(h);
  });
  QMetaObject::invokeMethod(
      socket, [h] { Deliver(h, TCP_CONNECT); }, Qt::QueuedConnection);
  *handle = h;
  return 0;
}

std::string TcpLastConnectFailure() {
  return LastConnectFailure();
}

int ClientTCPDiscard(std::uint32_t handle, std::vector<std::uint8_t>* thrown) {
  Conversation* c = Find(handle);
  if (c == nullptr || !c->socket) return TCP_ERR_INVALID_PARAMETER;
  QPointer<QTcpSocket> socket = c->socket;
  qint64 discarded = 0;
  const auto take = [&] {
    const QByteArray bytes = socket->readAll();
    discarded += bytes.size();
    if (thrown != nullptr) thrown->insert(thrown->end(), bytes.begin(), bytes.end());
  };
  take();
  c->readWaiting = true;  // what the wait fetches is not announced
  // A zero wait fetches what the system holds; it may also see the peer close,
  // which drops the conversation.
  socket->waitForReadyRead(0);
  if (Conversation* again = Find(handle)) again->readWaiting = false;
  if (socket) take();
  return static_cast<int>(std::min<qint64>(discarded, INT_MAX));
}

int ClientTCPRead(std::uint32_t handle, std::span<std::uint8_t> buffer, int timeoutMs) {
  Conversation* c = Find(handle);
  if (c == nullptr || !c->socket) return TCP_ERR_INVALID_PARAMETER;
  if (buffer.empty()) return 0;
  QPointer<QTcpSocket> socket = c->socket;
  if (socket->bytesAvailable() == 0) {
    if (timeoutMs <= 0) return 0;
    if (socket->state() != QAbstractSocket::ConnectedState) return TCP_ERR_CONNECTION_CLOSED;
    c->readWaiting = true;
    const bool arrived = socket->waitForReadyRead(timeoutMs);
    // The wait may have delivered a disconnect, which drops the conversation.
    if (Conversation* again = Find(handle)) again->readWaiting = false;
    if (!socket) return TCP_ERR_CONNECTION_CLOSED;
    if (!arrived && socket->bytesAvailable() == 0) {
      return socket->error() == QAbstractSocket::SocketTimeoutError ? TCP_ERR_TIMEOUT
                                                                    : TCP_ERR_CONNECTION_CLOSED;
    }
  }
  const qint64 n =
      socket->read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(buffer.size()));
  return n < 0 ? TCP_ERR_READ_FAILED : static_cast<int>(n);
}

int ClientTCPWrite(std::uint32_t handle, std::span<const std::uint8_t> bytes, int timeoutMs) {
  const Conversation* c = Find(handle);
  if (c == nullptr || !c->socket) return TCP_ERR_INVALID_PARAMETER;
  QPointer<QTcpSocket> socket = c->socket;
  if (socket->state() != QAbstractSocket::ConnectedState) return TCP_ERR_CONNECTION_CLOSED;
  const qint64 n =
      socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  if (n < 0) return TCP_ERR_WRITE_FAILED;
  socket->flush();
  if (socket && socket->bytesToWrite() > 0 && !socket->waitForBytesWritten(timeoutMs)) {
    if (!socket) return TCP_ERR_CONNECTION_CLOSED;
    return socket->error() == QAbstractSocket::SocketTimeoutError ? TCP_ERR_TIMEOUT
                                                                  : TCP_ERR_WRITE_FAILED;
  }
  return static_cast<int>(n);
}

void AbandonTcpWaits() {
  auto& abandon = Abandon();
  abandon.abandoned = true;
  if (abandon.wait != nullptr) abandon.wait->quit();
}

int DisconnectFromTCPServer(std::uint32_t handle, int waitMs) {
  if (Find(handle) == nullptr) return TCP_ERR_INVALID_PARAMETER;
  return Drop(handle, waitMs);
}
