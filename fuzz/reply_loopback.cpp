#include "fuzz/reply_loopback.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_wait.h"
#include "link/tcp_client.h"
#include "ui/events.h"
#include "ui/utility.h"

namespace {

struct Loopback {
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<QTcpServer> server;
  QTcpSocket* peer = nullptr;  // owned by the server
  QByteArray request;          // request bytes received and not yet answered
  QByteArray reply;
  qsizetype split = 0;
  int repliesSent = 0;
};

// Lives until the process ends: libFuzzer leaves through exit(), and tearing
// the application down from an exit handler crashes inside Qt.
Loopback& State() {
  static auto* loopback = new Loopback;
  return *loopback;
}

void Spin(double seconds, bool (*done)()) {
  const double t0 = Timer();
  while (!done() && Timer() - t0 < seconds) ProcessSystemEvents();
}

// A whole request is its header and the data it announces; each one is
// answered, in two writes.
void AnswerWholeRequests() {
  Loopback& s = State();
  s.request += s.peer->readAll();
  while (s.request.size() >= static_cast<qsizetype>(FRAME_HEADER_SIZE)) {
    const auto length =
        static_cast<std::uint8_t>(s.request[4]) | (static_cast<std::uint8_t>(s.request[5]) << 8);
    const auto needed = static_cast<qsizetype>(
        std::min(FRAME_HEADER_SIZE + static_cast<std::size_t>(length), FRAME_BUFFER_SIZE));
    if (s.request.size() < needed) return;
    s.request.remove(0, needed);
    s.peer->write(s.reply.left(s.split));
    s.peer->flush();
    s.peer->write(s.reply.mid(s.split));
    s.peer->flush();
    ++s.repliesSent;
  }
}

}  // namespace

bool StartReplyLoopback(const char* programName) {
  static int argc = 1;
  static std::string name;
  static char* argv[] = {nullptr, nullptr};
  name = programName;
  argv[0] = name.data();
  Loopback& s = State();
  s.app = std::make_unique<QCoreApplication>(argc, argv);
  s.server = std::make_unique<QTcpServer>();
  if (!s.server->listen(QHostAddress::LocalHost, 0)) return false;
  QObject::connect(s.server.get(), &QTcpServer::newConnection, [] {
    Loopback& st = State();
    st.peer = st.server->nextPendingConnection();
    // Without this the second write waits for a delayed acknowledgement.
    st.peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(st.peer, &QTcpSocket::readyRead, AnswerWholeRequests);
  });
  // The reply arrives inside event processing, as in the window.
  SetLineWait({WaitForSystemEvents, RegisterWakeFd, UnregisterWakeFd});
  comtype = COMTYPE_TCP;
  if (ConnectToTCPServer(&tcp_hconversation, s.server->serverPort(), "127.0.0.1", CC_ClientTCP,
                         nullptr, 2 * TCP_TIMEOUT) < 0) {
    return false;
  }
  tcp_con = 1;
  Spin(2.0, [] { return State().peer != nullptr; });
  return State().peer != nullptr;
}

void SetReply(std::span<const std::uint8_t> reply, std::size_t split) {
  Loopback& s = State();
  const std::size_t n = std::min(reply.size(), FRAME_BUFFER_SIZE);
  s.reply = QByteArray(reinterpret_cast<const char*>(reply.data()), static_cast<qsizetype>(n));
  s.reply.append(static_cast<qsizetype>(FRAME_BUFFER_SIZE - n), '\0');
  s.split = static_cast<qsizetype>(std::min(split, FRAME_BUFFER_SIZE));
  s.repliesSent = 0;
}

bool SettleReply() {
  if (State().repliesSent == 0) return true;
  Spin(2.0, [] { return dataSizeRec >= static_cast<std::int32_t>(FRAME_BUFFER_SIZE); });
  return dataSizeRec == static_cast<std::int32_t>(FRAME_BUFFER_SIZE);
}
