// Who the TCP port serves, and when. --one-client: one client at a time, as a
// small sensor does; a newcomer waits in the listen backlog, not accepted,
// until the client served now has closed, and what it sent meanwhile is
// answered then. --release-ms: a client that has closed is let go only later.

#include <QTcpSocket>
#include <optional>
#include <string>

#include "sim_fixture.h"

namespace {

// Nothing but silence for a while: neither an answer nor a close.
bool Waits(Wire& line) {
  return line.Read(1, 300).empty() && !line.PeerClosed(1);
}

TEST(SimOneClient, NewcomersWaitInTheBacklogUntilTheClientBeforeThemCloses) {
  SimProcess sim({"--one-client"});
  ASSERT_TRUE(sim.started()) << sim.error();
  std::optional<Wire> first = Wire::Tcp(sim.tcpPort());
  ASSERT_EQ(first->Exchange(kEchoRequest), kEchoReply);

  // Its own side sees the connects complete; the simulator takes neither.
  std::optional<Wire> gaveUp = Wire::Tcp(sim.tcpPort());
  ASSERT_TRUE(gaveUp->ok());
  Wire second = Wire::Tcp(sim.tcpPort());
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(second.Send(kVersionRequest));
  EXPECT_TRUE(Waits(second));
  EXPECT_EQ(first->Exchange(kEchoRequest), kEchoReply) << "the first is served all the while";
  EXPECT_EQ(sim.command("get log"), "OK 5:0 5:0");
  gaveUp.reset();  // leaves while it waits: it takes nobody's turn

  first.reset();
  const Bytes version = second.ReadFrame();
  ASSERT_GT(version.size(), 8u);
  EXPECT_EQ(version[1], 7);
  EXPECT_EQ(second.Exchange(kEchoRequest), kEchoReply);
  EXPECT_EQ(sim.command("get log"), "OK 5:0 5:0 7:0 5:0");
}

TEST(SimOneClient, AClosedClientIsLetGoOnlyAfterTheReleaseTime) {
  {
    SimProcess sim({"--one-client", "--release-ms", "400"});
    ASSERT_TRUE(sim.started()) << sim.error();
    std::optional<Wire> first = Wire::Tcp(sim.tcpPort());
    ASSERT_EQ(first->Exchange(kEchoRequest), kEchoReply);
    first.reset();
    Wire second = Wire::Tcp(sim.tcpPort());
    ASSERT_TRUE(second.Send(kEchoRequest));
    EXPECT_TRUE(second.Read(1, 150).empty()) << "not yet: the first is still held";
    EXPECT_EQ(second.ReadFrame(3000), kEchoReply);
  }
  {
    // Without --one-client a newcomer is turned away until then.
    SimProcess sim({"--release-ms", "1500"});
    ASSERT_TRUE(sim.started()) << sim.error();
    std::optional<Wire> first = Wire::Tcp(sim.tcpPort());
    ASSERT_EQ(first->Exchange(kEchoRequest), kEchoReply);
    first.reset();
    Wire second = Wire::Tcp(sim.tcpPort());
    EXPECT_TRUE(second.PeerClosed(1000));
    EXPECT_TRUE(ConnectTcp(sim).has_value());
  }
}

// The one-client listener is the simulator's own socket: it honours --listen
// for either address family.
TEST(SimOneClient, ListensWhereItIsTold) {
  for (const char* address : {"127.0.0.1", "::1"}) {
    SimProcess sim({"--one-client", "--listen", address});
    ASSERT_TRUE(sim.started()) << address << ": " << sim.error();
    QTcpSocket socket;
    socket.connectToHost(QString::fromLatin1(address), static_cast<quint16>(sim.tcpPort()));
    ASSERT_TRUE(socket.waitForConnected(3000)) << address;
    socket.write(reinterpret_cast<const char*>(kEchoRequest.data()),
                 static_cast<qint64>(kEchoRequest.size()));
    QByteArray reply;
    while (reply.size() < 8 && socket.waitForReadyRead(3000)) reply += socket.readAll();
    EXPECT_EQ(Bytes(reply.begin(), reply.end()), kEchoReply) << address;
  }
}

}  // namespace
