// watch --mqtt against a real broker (mosquitto, started by the test) and the
// simulated sensor: a change made through the simulator's control socket is
// an event under velmar/<serial>/drift, retained while it lasts, so a
// subscriber that comes later still gets it, and cleared when it ends.

#include <signal.h>

#include <QJsonArray>

#include "publish/broker_fixture.h"

namespace {

class DriftPublishTest : public BrokerSuite {};

std::string Control(SimProcess& sim, const std::string& command) {
  const std::string reply = sim.command(command);
  EXPECT_TRUE(reply == "OK" || reply.starts_with("OK ")) << command << ": " << reply;
  return reply.size() > 3 ? reply.substr(3) : std::string();
}

bool Drifting(const Received& m) {
  return !m.payload.empty() && JsonOf(m.payload).value("drifting").toBool();
}

TEST_F(DriftPublishTest, ADriftIsRetainedWhileItLastsAndClearedWhenItEnds) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  const std::string sensor = "127.0.0.1:" + std::to_string(sim_->tcpPort());
  const std::string golden = Path("golden.ini");
  const CliResult get = RunCli({"--tcp", sensor, "get", "--from", "ram", "--out", golden}, Env());
  ASSERT_EQ(get.status, 0) << get.err;
  Subscriber drift(broker.port(), "velmar/+/drift");
  ASSERT_TRUE(drift.WaitForSubscription());

  CliProcess watch({"--tcp", sensor, "watch", "--golden", golden, "--interval", "0.2", "--mqtt",
                    "127.0.0.1:" + std::to_string(broker.port())},
                   Env());
  const std::string set0 = Control(*sim_, "get ram 0");
  // Power, word 0, one more than it was (little-endian).
  std::string changed = set0;
  const unsigned power = std::stoul(set0.substr(2, 2) + set0.substr(0, 2), nullptr, 16);
  char word[8];
  std::snprintf(word, sizeof word, "%02X%02X", (power + 1) & 0xFFu, ((power + 1) >> 8) & 0xFFu);
  changed.replace(0, 4, word);
  Control(*sim_, "set ram 0 " + changed);

  ASSERT_TRUE(drift.WaitFor([](const std::vector<Received>& m) {
    return !m.empty() && Drifting(m.back());
  })) << drift.messages().size();
  const Received event = drift.messages().back();
  const QJsonObject o = JsonOf(event.payload);
  EXPECT_EQ(event.topic, "velmar/1234/drift");
  EXPECT_EQ(o.value("serial_number").toInt(), 1234);
  EXPECT_EQ(o.value("golden").toString().toStdString(), golden);
  const QJsonArray changes = o.value("changes").toArray();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0].toObject().value("name").toString(), "Power");
  EXPECT_EQ(changes[0].toObject().value("before").toInt(), static_cast<int>(power));
  EXPECT_EQ(changes[0].toObject().value("after").toInt(), static_cast<int>(power + 1));

  // A consumer that subscribes while it lasts is told at once.
  Subscriber later(broker.port(), "velmar/+/drift");
  ASSERT_TRUE(later.WaitFor([&event](const std::vector<Received>& m) {
    return !m.empty() && m.front().retained && m.front().payload == event.payload;
  }));

  Control(*sim_, "set ram 0 " + set0);
  ASSERT_TRUE(drift.WaitFor(
      [](const std::vector<Received>& m) { return !m.empty() && m.back().payload.empty(); }));
  EXPECT_EQ(drift.messages().back().topic, "velmar/1234/drift");

  ASSERT_TRUE(watch.WaitForLines(2));
  const CliResult r = watch.Stop(SIGTERM);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SplitLines(r.out).whole.size(), 2u) << r.out;
}

}  // namespace
