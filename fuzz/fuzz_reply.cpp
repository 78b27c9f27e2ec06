// Feeds arbitrary byte streams to the exchange as the sensor's reply over TCP:
// the TCP callback's store path, the header check, the data wait and the
// data check. A loopback server answers each request with the input.
//
// Every reply is padded with zeros to the full 2048-byte buffer, so each
// exchange ends without waiting for a timeout and every byte of one input
// has arrived before the next input starts.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/tcp_client.h"
#include "ui/events.h"
#include "ui/utility.h"

namespace {

struct Sensor {
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<QTcpServer> server;
  QTcpSocket* peer = nullptr;  // owned by the server
  QByteArray reply;
  std::size_t split = 0;
};

// Lives until the process ends: libFuzzer leaves through exit(), and tearing
// the application down from an exit handler crashes inside Qt.
Sensor& State() {
  static auto* sensor = new Sensor;
  return *sensor;
}

void Spin(double seconds, bool (*done)()) {
  const double t0 = Timer();
  while (!done() && Timer() - t0 < seconds) ProcessSystemEvents();
}

bool Setup() {
  static int argc = 1;
  static char name[] = "fuzz_reply";
  static char* argv[] = {name, nullptr};
  Sensor& s = State();
  s.app = std::make_unique<QCoreApplication>(argc, argv);
  s.server = std::make_unique<QTcpServer>();
  if (!s.server->listen(QHostAddress::LocalHost, 0)) return false;
  QObject::connect(s.server.get(), &QTcpServer::newConnection, [] {
    Sensor& st = State();
    st.peer = st.server->nextPendingConnection();
    // Without this the second write waits for a delayed acknowledgement.
    st.peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A complete 8-byte request releases the reply, in two writes.
    QObject::connect(st.peer, &QTcpSocket::readyRead, [] {
      Sensor& sr = State();
      if (sr.peer->bytesAvailable() < 8) return;
      sr.peer->readAll();
      sr.peer->write(sr.reply.left(static_cast<qsizetype>(sr.split)));
      sr.peer->flush();
      sr.peer->write(sr.reply.mid(static_cast<qsizetype>(sr.split)));
      sr.peer->flush();
    });
  });
  comtype = COMTYPE_TCP;
  if (ConnectToTCPServer(&tcp_hconversation, s.server->serverPort(), "127.0.0.1", CC_ClientTCP,
                         nullptr, 2 * TCP_TIMEOUT) < 0) {
    return false;
  }
  tcp_con = 1;
  Spin(2.0, [] { return State().peer != nullptr; });
  return State().peer != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (!Setup()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (tcp_con == 0) std::abort();  // the loopback conversation must survive every input
  Sensor& s = State();
  const std::size_t n = std::min(size, FRAME_BUFFER_SIZE);
  s.reply = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
  s.reply.append(static_cast<qsizetype>(FRAME_BUFFER_SIZE - n), '\0');
  s.split = n > 0 ? data[0] % 64 : 0;

  FillTxBuf(ORD_RAW, 0, nullptr, 0);
  const int r = DataExchange(8);
  if (r != 1 && r != -1) std::abort();
  if (szStatus.size() > 71) std::abort();
  if (r == 1) {
    // Only a reply whose header and data checks hold may be accepted.
    if (!HeaderBytesValid(std::span(szReadBuf).first<FRAME_HEADER_SIZE>())) std::abort();
    if (head.order == ORDER_REFUSED || head.length > FRAME_MAX_DATA) std::abort();
    if (head.length > 0 &&
        crc8Update(szReadBuf, FRAME_HEADER_SIZE, head.length) != head.dataCheck) {
      std::abort();
    }
  }
  // Take in the rest of this reply before the next input is sent.
  Spin(2.0, [] { return dataSizeRec >= static_cast<std::int32_t>(FRAME_BUFFER_SIZE); });
  if (dataSizeRec != static_cast<std::int32_t>(FRAME_BUFFER_SIZE)) std::abort();
  return 0;
}
