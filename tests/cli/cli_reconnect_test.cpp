// run --reconnect against the simulated sensor killed and started again on
// the same TCP port, or silent for a few record requests: the run gets the
// same sensor back and goes on, Ctrl-C during a pause ends it with status 0,
// and another sensor or one the program refuses ends it with status 4. The
// pauses are the real ones; every wait is for a line the run prints.

#include <poll.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/sim_orders.h"

namespace {

constexpr long long kLinesBetween = 20;
constexpr const char* kLoss = "; reconnecting in 1 s";
constexpr const char* kBack = "reconnected to sensor serial 1234 on ";

class CliReconnectTest : public CliSuite {
 protected:
  void SetUp() override {
    // A test before may have left the sensor gone, or another in its place.
    if (!sim_->started()) {
      ASSERT_TRUE(sim_->restart()) << sim_->error();
    }
    CliSuite::SetUp();
  }
  void TearDown() override {
    if (!sim_->started() || simChanged_) sim_->restart();
  }

  void SensorBack(const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(sim_->restart(args)) << sim_->error();
    simChanged_ = true;
  }

  // run --reconnect --format jsonl, with the line's options before it.
  static CliProcess Run(CliTransport transport, std::vector<std::string> lineOptions = {}) {
    for (const char* a : {"run", "--reconnect", "--format", "jsonl"}) lineOptions.push_back(a);
    return CliProcess(On(transport, lineOptions), CliEnvironment(dir_.string()));
  }

  bool simChanged_ = false;
};

// Every line of the run a whole record with its time; the sensor's record
// counters in order.
std::vector<int> Levels(const CliResult& r) {
  const Lines lines = SplitLines(r.out);
  EXPECT_TRUE(lines.rest.empty()) << lines.rest;
  std::vector<int> levels;
  for (const std::string& line : lines.whole) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    EXPECT_EQ(o.size(), 14) << line;
    EXPECT_TRUE(o.contains("time")) << line;
    levels.push_back(o["level"].toInt());
  }
  return levels;
}

// Each line of standard error names the program; the first tells the loss,
// those after it a try that failed, and the last `last`.
void ExpectNotices(const std::string& err, const std::string& loss, const std::string& last) {
  const std::vector<std::string> lines = SplitLines(err).whole;
  ASSERT_GE(lines.size(), 2u) << err;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("velmar-vudad-cli: ", 0), 0u) << line;
  }
  EXPECT_EQ(lines.front().find("asking for the evaluation record failed: "), 18u) << err;
  EXPECT_NE(lines.front().find(loss), std::string::npos) << err;
  EXPECT_TRUE(lines.front().ends_with(kLoss)) << err;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("; next try in "), std::string::npos) << err;
  }
  EXPECT_NE(lines.back().find(last), std::string::npos) << err;
}

TEST_F(CliReconnectTest, TheSameSensorBackOnItsPortTakesUpTheRun) {
  CliProcess run = Run(CliTransport::Tcp);
  ASSERT_TRUE(run.WaitForLines(kLinesBetween));
  sim_->kill();
  ASSERT_TRUE(run.WaitForError(kLoss));
  SensorBack();
  ASSERT_TRUE(run.WaitForError(kBack));
  ASSERT_TRUE(run.WaitForLines(run.lines() + kLinesBetween));

  // Lost again; Ctrl-C during the pause ends the run as it ends it otherwise.
  sim_->kill();
  ASSERT_TRUE(run.WaitForError(kLoss, 2));
  const CliResult r = run.Stop(SIGINT);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string lost = "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort());
  const std::size_t second = r.err.rfind("velmar-vudad-cli: asking");
  ASSERT_NE(second, std::string::npos) << r.err;
  ExpectNotices(r.err.substr(0, second), lost, kBack + lost + "; run goes on");
  EXPECT_TRUE(r.err.substr(second).ends_with(std::string(kLoss) + "\n")) << r.err;

  // The records of the sensor started again follow those of the first.
  const std::vector<int> levels = Levels(r);
  ASSERT_GE(levels.size(), static_cast<std::size_t>(2 * kLinesBetween));
  std::size_t restarts = 0;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] != levels[i - 1] + 1) ++restarts;
  }
  EXPECT_EQ(restarts, 1u);
}

// Ctrl-C while a try waits for the sensor's answer ends the run at once, as
// it does during a pause: the try is no record to finish.
TEST_F(CliReconnectTest, ASignalDuringATryEndsTheRunAtOnce) {
  CliProcess run = Run(CliTransport::Tcp, {"--timeout", "30000"});
  ASSERT_TRUE(run.WaitForLines(kLinesBetween));
  sim_->kill();
  ASSERT_TRUE(run.WaitForError(kLoss));
  SensorBack({"--fault", "drop order 5 always"});
  // The try has asked for the echo, which never comes.
  QElapsedTimer asked;
  asked.start();
  while (SimOrders(*sim_).find("5:0") == std::string::npos) {
    ASSERT_LT(asked.elapsed(), 30000) << "no try came";
    ::poll(nullptr, 0, 10);
  }
  const CliResult r = run.Stop(SIGINT);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SplitLines(r.out).rest.empty()) << "whole lines only";
}

class CliReconnectTransportTest : public CliReconnectTest,
                                  public testing::WithParamInterface<CliTransport> {};

// Three record requests in a row unanswered: the sensor is asked again from
// the start, found the same, and the run goes on.
TEST_P(CliReconnectTransportTest, ThreeFailuresInARowAreASilentLine) {
  CliProcess run = Run(GetParam(), {"--timeout", "1000"});
  ASSERT_TRUE(run.WaitForLines(kLinesBetween));
  Sim("fault drop order 8 count 3");
  ASSERT_TRUE(run.WaitForError(kBack));
  ASSERT_TRUE(run.WaitForLines(run.lines() + kLinesBetween));
  const CliResult r = run.Stop(SIGTERM);
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectNotices(r.err, "no answer within 1 s", kBack);
  Levels(r);
}

INSTANTIATE_TEST_SUITE_P(Transports, CliReconnectTransportTest,
                         testing::Values(CliTransport::Tcp, CliTransport::Pty), TransportName);

TEST_F(CliReconnectTest, AnotherSensorOrOneRefusedEndsTheRunWithStatusFour) {
  struct Case {
    std::vector<std::string> simArgs;
    std::string last;
  };
  const std::vector<Case> cases = {
      {{"--serial", "4321"}, "reconnected to a different sensor (serial 4321, was 1234) on TCP"},
      {{"--family", "K-VEX-NA"},
       "reconnected to a sensor this program does not take: run ended; sensor refused: "
       "Incompatible hardware detected!"},
  };
  for (const Case& c : cases) {
    if (!sim_->started()) SensorBack();
    CliProcess run = Run(CliTransport::Tcp);
    ASSERT_TRUE(run.WaitForLines(kLinesBetween));
    sim_->kill();
    ASSERT_TRUE(run.WaitForError(kLoss));
    SensorBack(c.simArgs);
    const CliResult r = run.Wait();
    EXPECT_EQ(r.status, 4) << r.err;
    ExpectNotices(r.err, "TCP 127.0.0.1 port", c.last);
    Levels(r);
    sim_->kill();
  }
}

}  // namespace
