// TCP client conversations: connect errors, events, reads and writes.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

#include "link/tcp_client.h"
#include "link_peers.h"
#include "ui/events.h"
#include "ui/utility.h"

namespace {

struct Event {
  std::uint32_t handle;
  int event;
};

// Records the events and, on data ready, reads what came.
struct Recorder {
  std::vector<Event> events;
  Bytes data;
  // Static so it can be passed as a plain function pointer; the recorder itself comes back through
  // self, which must outlive the connection.
  static int Callback(std::uint32_t handle, int event, int /*error*/, void* self) {
    auto* r = static_cast<Recorder*>(self);
    r->events.push_back({handle, event});
    if (event == TCP_DATAREADY) {
      std::array<std::uint8_t, 64> buf{};
      // Takes at most 64 bytes per event, waiting up to 100 ms. The bytes are appended, so a
      // message that arrives in pieces still adds up in data, and a result of 0 or below adds
      // nothing.
      const int n = ClientTCPRead(handle, buf, 100);
      if (n > 0) r->data.insert(r->data.end(), buf.begin(), buf.begin() + n);
    }
    return 0;
  }
  bool Has(int event) const {
    return std::any_of(events.begin(), events.end(),
                       [&](const Event& e) { return e.event == event; });
  }
};

// Pumps events until done() holds or the seconds run out. done() is asked once more at the end, so
// a condition met in the last pass still counts.
template <typename Done>
bool SpinUntil(Done done, double seconds = 2.0) {
  const double t0 = Timer();
  while (!done() && Timer() - t0 < seconds) ProcessSystemEvents();
  return done();
}

class TcpClientTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port; the tests ask serverPort() for the one chosen.
  void SetUp() override { ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }
  void TearDown() override {
    // A test whose conversation has already ended must set handle_ to 0, or this would disconnect
    // it a second time.
    if (handle_ != 0) DisconnectFromTCPServer(handle_);
  }
  int Connect() {
    return ConnectToTCPServer(&handle_, server_.serverPort(), "127.0.0.1", Recorder::Callback,
                              &recorder_, 4000);
  }
  // Returns null when no client arrives within the 2 seconds of SpinUntil, so callers assert on
  // it. The socket is a child of server_ and must not be deleted by the test.
  QTcpSocket* Accepted() {
    SpinUntil([this] { return server_.hasPendingConnections(); });
    return server_.nextPendingConnection();
  }

  QTcpServer server_;
  Recorder recorder_;
  std::uint32_t handle_ = 0;
};

TEST_F(TcpClientTest, ConnectFailures) {
  // Read before close(), because a server that no longer listens reports port 0, and 0 is the
  // invalid-parameter case further down.
  const quint16 closedPort = server_.serverPort();
  server_.close();
  std::uint32_t h = 0;
  EXPECT_EQ(ConnectToTCPServer(&h, closedPort, "127.0.0.1", nullptr, nullptr, 4000),
            TCP_ERR_FAILED_TO_CONNECT);
  EXPECT_EQ(ConnectToTCPServer(&h, closedPort, "no-such-host.invalid", nullptr, nullptr, 4000),
            TCP_ERR_UNABLE_TO_ESTABLISH_CONNECTION);
  EXPECT_EQ(ConnectToTCPServer(&h, 0, "127.0.0.1", nullptr, nullptr, 4000),
            TCP_ERR_INVALID_PARAMETER);
  EXPECT_EQ(ConnectToTCPServer(&h, 5000, "", nullptr, nullptr, 4000), TCP_ERR_INVALID_PARAMETER);
  EXPECT_EQ(h, 0U);
}

TEST_F(TcpClientTest, EventsArriveDuringEventProcessing) {
  ASSERT_EQ(Connect(), 0);
  EXPECT_NE(handle_, 0U);
  EXPECT_TRUE(recorder_.events.empty()) << "no callback from inside the connect";
  QTcpSocket* server = Accepted();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(SpinUntil([&] { return recorder_.Has(TCP_CONNECT); }));
  EXPECT_EQ(recorder_.events.front().event, TCP_CONNECT);
  EXPECT_EQ(recorder_.events.front().handle, handle_);

  // The length is given because the message ends in a zero byte, which a C string would lose.
  server->write("\x55\x05\x00", 3);
  server->flush();
  // Waits on the byte count and not on the event, since TCP may deliver the three bytes in more
  // than one piece.
  ASSERT_TRUE(SpinUntil([&] { return recorder_.data.size() == 3; }));
  EXPECT_EQ(recorder_.data, (Bytes{0x55, 0x05, 0x00}));
  EXPECT_TRUE(recorder_.Has(TCP_DATAREADY));

  const Bytes request{1, 2, 3, 4};
  EXPECT_EQ(ClientTCPWrite(handle_, request, 2000), 4);
  ASSERT_TRUE(SpinUntil([&] { return server->bytesAvailable() == 4; }));
  EXPECT_EQ(server->readAll(), QByteArray("\x01\x02\x03\x04", 4));

  server->close();
  ASSERT_TRUE(SpinUntil([&] { return recorder_.Has(TCP_DISCONNECT); }));
  // The conversation is gone with the server's hang-up.
  std::array<std::uint8_t, 4> buf{};
  EXPECT_EQ(ClientTCPRead(handle_, buf, 0), TCP_ERR_INVALID_PARAMETER);
  EXPECT_EQ(DisconnectFromTCPServer(handle_), TCP_ERR_INVALID_PARAMETER);
  handle_ = 0;
}

TEST_F(TcpClientTest, ReadWaitsOnlyWhenAsked) {
  ASSERT_EQ(ConnectToTCPServer(&handle_, server_.serverPort(), "127.0.0.1", nullptr, nullptr, 4000),
            0);
  QTcpSocket* server = Accepted();
  ASSERT_NE(server, nullptr);
  std::array<std::uint8_t, 8> buf{};
  // With a wait of 0 an empty line is no error: the result is 0 at once. With 200 the same silence
  // becomes TCP_ERR_TIMEOUT.
  EXPECT_EQ(ClientTCPRead(handle_, buf, 0), 0);
  const double t0 = Timer();
  EXPECT_EQ(ClientTCPRead(handle_, buf, 200), TCP_ERR_TIMEOUT);
  // The wait is in milliseconds and Timer() in seconds; 0.19 leaves 10 ms for timer granularity.
  EXPECT_GE(Timer() - t0, 0.19);
}

TEST_F(TcpClientTest, OwnDisconnectDeliversNoEvent) {
  ASSERT_EQ(Connect(), 0);
  QTcpSocket* server = Accepted();
  ASSERT_NE(server, nullptr);
  bool serverSawClose = false;
  QObject::connect(server, &QTcpSocket::disconnected, [&] { serverSawClose = true; });
  ASSERT_TRUE(SpinUntil([&] { return recorder_.Has(TCP_CONNECT); }));
  EXPECT_EQ(DisconnectFromTCPServer(handle_), 0);
  // Spinning until the server sees the close also gives a stray TCP_DISCONNECT the chance to reach
  // the recorder before the next check.
  ASSERT_TRUE(SpinUntil([&] { return serverSawClose; }));
  EXPECT_FALSE(recorder_.Has(TCP_DISCONNECT));
  const Bytes request{1};
  EXPECT_EQ(ClientTCPWrite(handle_, request, 100), TCP_ERR_INVALID_PARAMETER);
  handle_ = 0;
}

}  // namespace
