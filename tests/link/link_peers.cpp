/*
 * Plays the far end of a link for tests, over loopback TCP or a pseudo-terminal. Arriving bytes go
 * to Received, which cuts them into whole frames, records each and passes the front script entry
 * to Play; Play then sets timers that call the transport's Send or Close. Requests are read and
 * scripted replies leave only while Qt events are processed. Attach also sets the program's global
 * line state, such as comtype and tcp_con or rs232_con, and Detach puts it back to an unconnected
 * RS-232 line.
 */
#include "link_peers.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "ui/events.h"
#include "ui/utility.h"

std::uint8_t ReferenceCrc8(const Bytes& bytes, std::size_t start, std::size_t count) {
  // An empty range returns this start value, so a frame without data carries 0xAA as its data
  // check.
  std::uint8_t c = 0xAA;
  // SIZE_MAX means "to the end" and is tested first because start + SIZE_MAX would wrap: with
  // start 3 it gives 2.
  const std::size_t end = std::min(bytes.size(), count == SIZE_MAX ? bytes.size() : start + count);
  for (std::size_t i = start; i < end; ++i) {
    c ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      // Lowest bit first: 0x01 becomes 0x8C, while 0x02 just becomes 0x01.
      c = (c & 1U) != 0 ? static_cast<std::uint8_t>((c >> 1) ^ 0x8C)
                        : static_cast<std::uint8_t>(c >> 1);
    }
  }
  return c;
}

// Multi-byte fields go low byte first. Order 8, argument 0 and no data give 55 08 00 00 00 00 AA
// 76. The length field has 16 bits, so data must stay below 65536 bytes.
Bytes Frame(std::uint8_t order, std::uint16_t argument, const Bytes& data) {
  const auto n = static_cast<std::uint16_t>(data.size());
  Bytes f{0x55,
          order,
          static_cast<std::uint8_t>(argument & 0xFF),
          static_cast<std::uint8_t>(argument >> 8),
          static_cast<std::uint8_t>(n & 0xFF),
          static_cast<std::uint8_t>(n >> 8),
          ReferenceCrc8(data)};
  // Covers the seven bytes before it, the data check included, so it must be added before the
  // data.
  f.push_back(ReferenceCrc8(f));
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + seed);
  return b;
}

// One read may bring part of a frame or several, so leftovers stay in incoming_ for the next call.
// Frames are cut by the length field alone, so the stream must begin at a frame's first byte.
void Peer::Received(const std::uint8_t* bytes, std::size_t n) {
  incoming_.insert(incoming_.end(), bytes, bytes + n);
  while (incoming_.size() >= 8) {
    // With 10 bytes stored and a length of 4, total is 12 and the loop waits for two more.
    const std::size_t total = 8U + (incoming_[4] | (incoming_[5] << 8));
    if (incoming_.size() < total) break;
    requests_.emplace_back(incoming_.begin(), incoming_.begin() + static_cast<long>(total));
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<long>(total));
    if (!script_.empty()) {
      // Play copies what its timers need, so the entry can be dropped right after.
      Play(script_.front());
      script_.pop_front();
    }
  }
}

void Peer::Play(const Reply& reply) {
  if (reply.closeInstead) {
    QTimer::singleShot(reply.delayMs, &context_, [this] { Close(); });
    return;
  }
  std::vector<Bytes> parts;
  std::size_t at = 0;
  for (const std::size_t size : reply.pieces) {
    // at never passes the end, so the subtraction can't wrap; an oversized piece is cut to what is
    // left.
    const std::size_t take = std::min(size, reply.bytes.size() - at);
    parts.emplace_back(reply.bytes.begin() + static_cast<long>(at),
                       reply.bytes.begin() + static_cast<long>(at + take));
    at += take;
  }
  if (at < reply.bytes.size()) {
    parts.emplace_back(reply.bytes.begin() + static_cast<long>(at), reply.bytes.end());
  }
  // Times count from this call: 12 bytes with pieces {3, 4}, delay 100 and gap 30 go as 3, 4 and 5
  // bytes at 100, 130 and 160 ms.
  int when = reply.delayMs;
  for (auto& part : parts) {
    // The part is captured by value because parts is gone when the timer fires.
    QTimer::singleShot(when, &context_, [this, part] { Send(part); });
    when += reply.gapMs;
  }
}

namespace {

// Runs events until done() or about two seconds have passed.
template <typename Done>
bool SpinUntil(Done done) {
  const double t0 = Timer();
  while (!done() && Timer() - t0 < 2.0) ProcessSystemEvents();
  return done();
}

class TcpPeer : public Peer {
 public:
  bool Attach() override {
    // Port 0 lets the system pick a free one, which serverPort() then reports.
    if (!server_.listen(QHostAddress::LocalHost, 0)) return false;
    QObject::connect(&server_, &QTcpServer::newConnection, &context_, [this] {
      client_ = server_.nextPendingConnection();
      QObject::connect(client_, &QTcpSocket::readyRead, &context_, [this] {
        const QByteArray data = client_->readAll();
        Received(reinterpret_cast<const std::uint8_t*>(data.constData()),
                 static_cast<std::size_t>(data.size()));
      });
    });
    comtype = COMTYPE_TCP;
    if (ConnectToTCPServer(&tcp_hconversation, server_.serverPort(), "127.0.0.1", CC_ClientTCP,
                           nullptr, 2 * TCP_TIMEOUT) < 0) {
      return false;
    }
    tcp_con = 1;
    // The program's connect can succeed before newConnection is delivered here; until client_ is
    // set, Send would drop its bytes.
    return SpinUntil([this] { return client_ != nullptr; });
  }

  void Detach() override {
    if (tcp_hconversation != 0) DisconnectFromTCPServer(tcp_hconversation);
    tcp_hconversation = 0;
    tcp_con = 0;
    comtype = COMTYPE_RS232;
  }

  std::size_t Unfetched() const override {
    if (client_ == nullptr) return 0;
    // The program's socket of this conversation (the application owns it).
    for (const QTcpSocket* own :
         QCoreApplication::instance()->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
      // The two ends of one connection share this port number, which tells the program's socket
      // from others; closed sockets have descriptor -1.
      if (own->localPort() != client_->peerPort() || own->socketDescriptor() < 0) continue;
      int n = 0;
      // Asks the system rather than Qt, whose own count covers bytes already fetched from the
      // socket.
      if (::ioctl(static_cast<int>(own->socketDescriptor()), FIONREAD, &n) != 0) return 0;
      return static_cast<std::size_t>(n);
    }
    return 0;
  }

 protected:
  void Send(const Bytes& bytes) override {
    if (client_ == nullptr) return;
    client_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Writes now instead of at the next pass of the event loop, so pieces keep their timing.
    client_->flush();
  }
  void Close() override {
    if (client_ != nullptr) client_->close();
  }

 private:
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;  // owned by the server
};

class PtyPeer : public Peer {
 public:
  ~PtyPeer() override { Detach(); }

  bool Attach() override {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return false;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    const char* name = ::ttyname(slave_);
    if (name == nullptr) return false;
    // The process id keeps test processes running side by side from sharing a file.
    mapFile_ = std::filesystem::temp_directory_path() /
               ("link-test-ports-" + std::to_string(::getpid()) + ".conf");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is named as the port map.
    std::ofstream(mapFile_) << "# the test's pseudo-terminal\n"
                            << kPtyPort << " = " << name << "\n";
    SetSerialPortMapFile(mapFile_.string());

    comtype = COMTYPE_RS232;
    rs232port = kPtyPort;
    if (OpenComConfig(kPtyPort, "", 115200, PARITY_NONE, 8, 1, 4096, 4096) < 0) return false;
    SetComTime(kPtyPort, TIMEOUT);
    rs232_con = 1;
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] {
      std::uint8_t buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) Received(buf, static_cast<std::size_t>(n));
    });
    return true;
  }

  void Detach() override {
    // The notifier watches master_, so it must go before that descriptor is closed.
    notifier_.reset();
    if (rs232_con > 0) CloseCom(kPtyPort);
    rs232_con = 0;
    for (int* fd : {&master_, &slave_}) {
      // The -1 left behind lets Detach run again, as it does when the destructor follows an
      // explicit call.
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    if (!mapFile_.empty()) {
      SetSerialPortMapFile("");
      std::filesystem::remove(mapFile_);
      mapFile_.clear();
    }
  }

  std::size_t Unfetched() const override {
    // A negative result would turn into a huge size, so it counts as 0.
    return static_cast<std::size_t>(std::max(GetInQLen(kPtyPort), 0));
  }

 protected:
  void Send(const Bytes& bytes) override {
    std::size_t done = 0;
    // master_ is non-blocking: a write may take only some bytes or none, and the loop goes on from
    // done.
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the line stays up between opens of the port
  std::filesystem::path mapFile_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<Peer> Peer::Make(PeerLine transport) {
  if (transport == PeerLine::Tcp) return std::make_unique<TcpPeer>();
  return std::make_unique<PtyPeer>();
}
