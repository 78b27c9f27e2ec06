// run --mqtt against a real broker (mosquitto, started by the test) and the
// simulated sensor: every record arrives, in order and as run prints it;
// a broker that goes away loses nothing the queue can hold; a full queue
// gives up its oldest and says how many; the last will tells a killed
// publisher; a refused login and a broker that is not there end the run at
// once with their own status.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "publish/broker_fixture.h"

namespace {

constexpr int kLongRunMs = 120000;

bool OnlineWithDrops(const QJsonObject& o) {
  return Online(o) && o.value("dropped").toInt() > 0;
}

// The last record that arrived is the run's last line: with the order kept,
// everything before it is there too.
bool LastLineArrived(Subscriber& records, const std::string& last) {
  return records.WaitFor([&last](const std::vector<Received>& m) {
    return !m.empty() && PrintedLine(m.back().payload) == last;
  });
}

class BrokerTest : public BrokerSuite {};

TEST_F(BrokerTest, TenThousandRecordsAtQos1ArriveWholeInOrderAsRunPrintsThem) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record");
  Subscriber status(broker.port(), "velmar/+/status");
  // Records aren't retained, so the broker passes them only to subscribers it already has.
  // Starting the run before both subscriptions stand would lose the first ones.
  ASSERT_TRUE(records.WaitForSubscription());
  ASSERT_TRUE(status.WaitForSubscription());

  const CliResult r =
      RunCli(RunArgs(broker.port(), {"--count", "10000", "--format", "jsonl", "--qos", "1"}), Env(),
             kLongRunMs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = SplitLines(r.out).whole;
  ASSERT_EQ(lines.size(), 10000u);

  ASSERT_TRUE(records.WaitForCount(lines.size())) << records.messages().size();
  const std::vector<Received> got = records.messages();
  const Delivery d = Compare(lines, got);
  EXPECT_EQ(d.problem, "");
  EXPECT_EQ(d.delivered, lines.size());
  // The connection never broke, so nothing had a reason to be sent again.
  EXPECT_EQ(d.copies, 0u);
  EXPECT_TRUE(d.gaps.empty());
  const std::int64_t serial = JsonOf(got.front().payload).value("serial_number").toInt();
  const std::string topic = "velmar/" + std::to_string(serial) + "/record";
  EXPECT_TRUE(std::all_of(got.begin(), got.end(),
                          [&](const Received& m) { return m.topic == topic && !m.retained; }));

  // "online" at the start, "offline" after the last record; the broker keeps the last.
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Offline); }));
  const std::vector<Received> states = status.messages();
  ASSERT_GE(states.size(), 2u);
  const QJsonObject first = JsonOf(states.front().payload);
  EXPECT_EQ(states.front().topic, "velmar/" + std::to_string(serial) + "/status");
  EXPECT_TRUE(Online(first));
  EXPECT_EQ(first.value("serial_number").toInt(), serial);
  EXPECT_FALSE(first.value("family").toString().isEmpty());
  EXPECT_GT(first.value("firmware").toInt(), 0);
  EXPECT_EQ(first.value("connection").toString().toStdString(),
            "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()));
  // A new subscriber gets the retained message with its retained flag set, while the earlier ones
  // got theirs live. This shows which status the broker has kept.
  Subscriber later(broker.port(), "velmar/+/status");
  ASSERT_TRUE(later.WaitForCount(1));
  EXPECT_TRUE(later.messages().front().retained);
  EXPECT_TRUE(Offline(JsonOf(later.messages().front().payload)));
  EXPECT_EQ(JsonOf(later.messages().front().payload).value("dropped").toInt(), 0);
}

TEST_F(BrokerTest, ABrokerStoppedForFiveSecondsLosesNothingTheQueueHolds) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record");
  ASSERT_TRUE(records.WaitForSubscription());
  // Five seconds of the simulator's records, many thousands, fit.
  CliProcess run(RunArgs(broker.port(), {"--format", "jsonl", "--qos", "1", "--queue", "100000"}),
                 Env());
  // With 1000 records through, the stop hits a steady flow and not the start of the run.
  ASSERT_TRUE(WaitForRecords(run, records, 1000));

  broker.Stop();
  // The outage itself, not a wait for anything: the sensor goes on meanwhile.
  LetRun(run, std::chrono::seconds(5));
  ASSERT_TRUE(broker.Start()) << broker.error();
  const std::size_t before = records.messages().size();
  // Counted from after the restart, so records from before the outage can't satisfy the wait.
  ASSERT_TRUE(WaitForRecords(run, records, before + 1000)) << "no records after the restart";

  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = SplitLines(r.out).whole;
  ASSERT_FALSE(lines.empty());
  // Needed before Compare, which would count records still on their way as a gap at the end.
  // Copies aren't checked here, as QoS 1 may send some again after the reconnect.
  ASSERT_TRUE(LastLineArrived(records, lines.back()));
  const Delivery d = Compare(lines, records.messages());
  EXPECT_EQ(d.problem, "");
  EXPECT_EQ(d.delivered, lines.size());
  EXPECT_TRUE(d.gaps.empty()) << d.gaps.size() << " runs of records missing";
  EXPECT_NE(r.err.find("lost the connection to MQTT broker"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("reached again"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("dropped"), std::string::npos) << r.err;
}

TEST_F(BrokerTest, AFullQueueDropsItsOldestRecordsAndTellsHowMany) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record");
  Subscriber status(broker.port(), "velmar/+/status");
  ASSERT_TRUE(records.WaitForSubscription());
  ASSERT_TRUE(status.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--format", "jsonl", "--qos", "1", "--queue", "100"}),
                 Env());
  ASSERT_TRUE(WaitForRecords(run, records, 200));

  broker.Stop();
  // Far more records than the queue holds, whatever was on its way at the stop.
  const auto received = static_cast<int>(records.messages().size());
  ASSERT_TRUE(run.WaitForLines(received + 800, 30000));
  ASSERT_TRUE(broker.Start()) << broker.error();
  const std::size_t before = records.messages().size();
  ASSERT_TRUE(WaitForRecords(run, records, before + 200)) << "no records after the restart";
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, OnlineWithDrops); }));

  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("records dropped for MQTT broker 127.0.0.1 port " +
                       std::to_string(broker.port()) + ": the queue of 100 was full"),
            std::string::npos)
      << r.err;
  const std::vector<std::string> lines = SplitLines(r.out).whole;
  ASSERT_TRUE(LastLineArrived(records, lines.back()));
  // The broker sent the last will when it stopped; the count is the goodbye's,
  // as records went on being dropped after the reconnect's "online".
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Goodbye); }));
  const std::vector<Received> states = status.messages();
  const auto goodbye = std::find_if(states.begin(), states.end(), [](const Received& m) {
    return m.topic.ends_with("/status") && Goodbye(JsonOf(m.payload));
  });
  const int dropped = JsonOf(goodbye->payload).value("dropped").toInt();
  EXPECT_GT(dropped, 0);

  // One run of records is missing, as many as were counted: the oldest of the outage.
  const Delivery d = Compare(lines, records.messages());
  EXPECT_EQ(d.problem, "");
  ASSERT_EQ(d.gaps.size(), 1u);
  EXPECT_EQ(d.gaps.front(), static_cast<std::size_t>(dropped));
  EXPECT_EQ(d.delivered + static_cast<std::size_t>(dropped), lines.size());
}

TEST_F(BrokerTest, TheLastWillSaysOfflineWhenThePublisherIsKilled) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber status(broker.port(), "velmar/+/status");
  ASSERT_TRUE(status.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--qos", "1"}), Env());
  // The broker learns the will when the publisher connects. A kill before that would leave it
  // nothing to send.
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Online); }));

  // SIGKILL gives the process no chance to run code of its own, so the "offline" that follows can
  // only come from the broker.
  const CliResult r = run.Stop(SIGKILL);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "") << "without --format the records go to the broker only";
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Offline); }));
  Subscriber later(broker.port(), "velmar/+/status");
  // The will has to be retained as well, or a subscriber that comes later would still find the old
  // "online".
  ASSERT_TRUE(later.WaitForCount(1));
  const QJsonObject will = JsonOf(later.messages().front().payload);
  EXPECT_TRUE(Offline(will));
  EXPECT_EQ(will.value("connection").toString().toStdString(),
            "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()));
}

TEST_F(BrokerTest, ASerialNumberAbove32767IsShownUnsignedInEveryPlace) {
  // The sensor keeps its serial number in a 16-bit word.
  ASSERT_EQ(sim_->command("set serial 40000"), "OK");
  const std::string sensor = "127.0.0.1:" + std::to_string(sim_->tcpPort());
  const CliResult json = RunCli({"--tcp", sensor, "identify", "--json"}, Env());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(JsonOf(json.out).value("serial_number").toInt(), 40000) << json.out;
  const CliResult text = RunCli({"--tcp", sensor, "identify"}, Env());
  EXPECT_NE(text.out.find("serial number:    40000\n"), std::string::npos) << text.out;

  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber all(broker.port(), "velmar/#");
  ASSERT_TRUE(all.WaitForSubscription());
  const CliResult r = RunCli(RunArgs(broker.port(), {"--count", "5", "--qos", "1"}), Env());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(all.WaitFor([](const auto& m) { return AnyStatus(m, Offline); }));
  for (const Received& m : all.messages()) {
    EXPECT_TRUE(m.topic == "velmar/40000/record" || m.topic == "velmar/40000/status") << m.topic;
    EXPECT_EQ(JsonOf(m.payload).value("serial_number").toInt(), 40000) << m.payload;
  }
  // The client id, and MQTT 5 ("p5").
  EXPECT_TRUE(broker.WaitForLog(" as velmar-vudad-40000 (p5,", 10000));
}

TEST_F(BrokerTest, TheLastWillIsNeverTakenForOlderThanTheStatusItReplaces) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber status(broker.port(), "velmar/+/status");
  ASSERT_TRUE(status.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--qos", "1"}), Env());
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Online); }));
  run.Stop(SIGKILL);
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Offline); }));
  const std::vector<Received> states = status.messages();
  const QJsonObject online = JsonOf(states.front().payload);
  const QJsonObject will = JsonOf(states.back().payload);
  ASSERT_TRUE(Online(online));
  ASSERT_TRUE(Offline(will));
  // The will comes whenever the broker finds the link broken: it carries no
  // time to compare, and shares the connection's start with the status.
  EXPECT_TRUE(online.contains("time"));
  EXPECT_FALSE(will.contains("time")) << states.back().payload;
  EXPECT_FALSE(online.value("connected_at").toString().isEmpty()) << states.front().payload;
  EXPECT_EQ(will.value("connected_at"), online.value("connected_at"));
  EXPECT_LE(online.value("connected_at").toString(), online.value("time").toString());
}

TEST_F(BrokerTest, ARefusedLoginAndAnAbsentBrokerEndTheRunWithTheirOwnStatus) {
  BrokerProcess broker({"line7", "s3cret-Pass", {}, {}});
  ASSERT_TRUE(broker.running()) << broker.error();
  struct Case {
    const char* name;
    const char* passwordLine;
    bool absent;
    int status;
    const char* part;
  };
  for (const Case c :
       {Case{"right password", "s3cret-Pass\n", false, 0, ""},
        Case{"wrong password", "s3cret-Pass-old\n", false, 8, "refused the connection: "},
        Case{"no broker there", "s3cret-Pass\n", true, 9, "not reached within 5 s"}}) {
    SCOPED_TRACE(c.name);
    const std::string file = Path("password");
    std::ofstream(file, std::ios::trunc) << c.passwordLine;
    const int port = c.absent ? FreePort() : broker.port();
    const CliResult r = RunCli(
        RunArgs(port, {"--count", "5", "--username", "line7", "--password-file", file}), Env());
    if (c.status == 0) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, c.status) << r.err;
    const Lines err = SplitLines(r.err);
    ASSERT_EQ(err.whole.size(), 1u) << r.err;
    EXPECT_EQ(err.whole[0].rfind(
                  "velmar-vudad-cli: MQTT broker 127.0.0.1 port " + std::to_string(port), 0),
              0u)
        << r.err;
    EXPECT_NE(err.whole[0].find(c.part), std::string::npos) << r.err;
    EXPECT_EQ(err.whole[0].find("s3cret"), std::string::npos) << "the password is never told";
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
