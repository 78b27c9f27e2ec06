// The command line on a line that misbehaves: a damaged reply that arrives
// slowly, a sensor that closes the connection or holds it open, a serial
// line that hangs up, and Ctrl-C or SIGTERM while it connects or identifies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "common/unique_fd.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "support/deaf_listener.h"

namespace {

// The sensor's record counters of a run's JSON lines.
std::vector<int> Levels(const std::string& out) {
  std::vector<int> levels;
  for (const std::string& line : SplitLines(out).whole) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    levels.push_back(o["level"].toInt());
  }
  return levels;
}

// The simulator sends at the wire's speed, so a reply is still arriving
// when its header has been judged.
class CliDamagedReplyTest : public CliTransportTest {
 protected:
  static void SetUpTestSuite() { StartSuite({"--pace"}); }
};

// The first record of the run comes damaged, slowly: the run passes over it
// and goes on with the next.
TEST_P(CliDamagedReplyTest, OneDamagedReplyCostsOneRecord) {
  for (const std::string damage : {"corrupt-header", "garbage 5"}) {
    SCOPED_TRACE(damage);
    Sim("state reset");  // the record counter from 0 again
    Sim("fault " + damage + " order 8 count 1");
    Sim("fault bytewise pause 1 order 8 count 1");
    const CliResult r = Cli({"run", "--count", "10", "--format", "jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<int> levels = Levels(r.out);
    ASSERT_EQ(levels.size(), 10u) << r.out;
    // Records 0 to 10, each once and in order, but the damaged first one.
    EXPECT_EQ(levels.front(), 1) << r.out;
    EXPECT_EQ(levels.back(), 10) << r.out;
    for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i], levels[i - 1] + 1) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, CliDamagedReplyTest,
                         testing::Values(CliTransport::Tcp, CliTransport::Pty), TransportName);

class CliLineTest : public CliSuite {
 protected:
  static std::string Tcp() { return "127.0.0.1:" + std::to_string(sim_->tcpPort()); }
};

// Another client holds the sensor, which serves one at a time: it closes the
// command line's connection, and the command line says so at once (a reply
// wait of 10 s would run out long after the hang guard).
TEST_F(CliLineTest, ASensorThatClosesTheConnectionIsToldAtOnce) {
  QTcpSocket holder;
  holder.connectToHost("127.0.0.1", static_cast<quint16>(sim_->tcpPort()));
  ASSERT_TRUE(holder.waitForConnected(5000));
  // Served: it gets its echo back.
  FillTxBuf(ORD_ECHO, 0, nullptr, 0);
  holder.write(reinterpret_cast<const char*>(szWriteBuf.data()), FRAME_HEADER_SIZE);
  ASSERT_TRUE(holder.waitForBytesWritten(5000));
  while (holder.bytesAvailable() < static_cast<qint64>(FRAME_HEADER_SIZE)) {
    ASSERT_TRUE(holder.waitForReadyRead(5000));
  }

  QElapsedTimer clock;
  clock.start();
  const CliResult r = RunCli({"--tcp", Tcp(), "--timeout", "10000", "identify"},
                             CliEnvironment(dir_.string()), 8000);
  ExpectOneErrorLine(r, 3,
                     "identifying the sensor failed: TCP 127.0.0.1 port " +
                         std::to_string(sim_->tcpPort()) + ": the sensor closed the connection");
  EXPECT_NE(r.err.find("another program may hold the sensor"), std::string::npos) << r.err;
  // Far below the 10 s reply wait it would have run into.
  EXPECT_LT(clock.elapsed(), 8000);
}

// The simulator gone: its pseudo-terminal hangs up, and a run on it ends at
// once as a lost line, named as it was given.
TEST_F(CliLineTest, ASerialLineThatHangsUpEndsTheRunNamingItsDevice) {
  SimProcess sim;
  ASSERT_TRUE(sim.started()) << sim.error();
  CliProcess run({"--serial", sim.ptyPath(), "run", "--format", "jsonl"},
                 CliEnvironment(dir_.string()));
  ASSERT_TRUE(run.WaitForLines(5));
  sim.kill();
  const CliResult r = run.Wait();
  ExpectOneErrorLine(r, 3, "serial device " + sim.ptyPath() + ": the line was lost");
  EXPECT_EQ(r.err.find("/dev/ttyS"), std::string::npos) << r.err;
}

// A sensor that does not let the connection go when the command line ends
// its side (the simulator keeps its end open for 30 s): the program ends
// without waiting for it.
class CliHeldOpenTest : public CliSuite {
 protected:
  static void SetUpTestSuite() { StartSuite({"--release-ms", "30000"}); }
};

TEST_F(CliHeldOpenTest, IdentifyEndsWithoutWaitingForTheSensorToClose) {
  QElapsedTimer clock;
  clock.start();
  const CliResult r = Cli(CliTransport::Tcp, {"identify"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The wait for the sensor's close alone would take 4 s.
  EXPECT_LT(clock.elapsed(), 4000);
}

// Ctrl-C or SIGTERM before the command has done its work ends it at once
// with the signal's status, while it connects and while it identifies;
// run too, which after that point ends in order with 0.
TEST_F(CliLineTest, ASignalEndsConnectAndIdentificationWithItsStatus) {
  const struct {
    const char* phase;
    bool connecting;
    int signal;
    int status;
    const char* text;
  } cases[] = {
      {"connect, SIGINT", true, SIGINT, 130, "interrupted by SIGINT"},
      {"connect, SIGTERM", true, SIGTERM, 143, "terminated by SIGTERM"},
      {"identification, SIGINT", false, SIGINT, 130, "interrupted by SIGINT"},
      {"identification, SIGTERM", false, SIGTERM, 143, "terminated by SIGTERM"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"identify", "run"}) {
      SCOPED_TRACE(std::string(c.phase) + ", " + command);
      DeafListener deaf(c.connecting);
      CliProcess cli({"--tcp", "127.0.0.1:" + std::to_string(deaf.port()), command},
                     CliEnvironment(dir_.string()));
      ASSERT_TRUE(c.connecting ? deaf.AwaitConnecting(5000) : deaf.Accept(5000));
      const CliResult r = cli.Stop(c.signal);
      ExpectOneErrorLine(r, c.status, c.text);
    }
  }
}

}  // namespace
