// What a broker refuses or leaves undone, against a real one (mosquitto,
// started by the test) and the simulated sensor: access rules that refuse
// the records or the status are told once each and end the run with their
// own status; records still queued at the end give a status of their own;
// another publisher with the same client id is told after a few take-overs.

#include <signal.h>

#include <chrono>

#include "publish/broker_fixture.h"

namespace {

constexpr int kTakeOverMs = 60000;

class RefusalTest : public BrokerSuite {};

TEST_F(RefusalTest, APublishTheBrokerRefusesIsToldOnceAndEndsTheRunWithItsStatus) {
  struct Case {
    const char* name;
    const char* acl;  // for clients without a login
    const char* qos;
    const char* count;
    bool recordsRefused;  // records refused: the run ends before its count
    bool statusRefused;
  };
  for (const Case c : {
           Case{"read only, QoS 1", "topic read velmar/#\n", "1", "1000000", true, true},
           // At QoS 0 the broker drops refused records silently: the status tells.
           Case{"read only, QoS 0", "topic read velmar/#\n", "0", "200", false, true},
           Case{"the status only, QoS 1",
                "topic readwrite velmar/+/status\ntopic read velmar/+/record\n", "1", "1000000",
                true, false},
       }) {
    SCOPED_TRACE(c.name);
    BrokerProcess broker({{}, {}, {}, c.acl});
    ASSERT_TRUE(broker.running()) << broker.error();
    Subscriber status(broker.port(), "velmar/+/status");
    ASSERT_TRUE(status.WaitForSubscription());
    const CliResult r =
        RunCli(RunArgs(broker.port(), {"--qos", c.qos, "--count", c.count, "--format", "jsonl"}),
               Env(), 120000);
    EXPECT_EQ(r.status, 10) << r.err;
    const std::string name = "MQTT broker 127.0.0.1 port " + std::to_string(broker.port());
    EXPECT_EQ(
        Occurrences(r.err, name + " refused the records on velmar/1234/record: not authorized"),
        c.recordsRefused ? 1u : 0u)
        << r.err;
    EXPECT_EQ(
        Occurrences(r.err, name + " refused the status on velmar/1234/status: not authorized"),
        c.statusRefused ? 1u : 0u)
        << r.err;
    if (c.recordsRefused) {
      EXPECT_NE(r.err.find("the run ends: " + name + " takes no records"), std::string::npos)
          << r.err;
      EXPECT_LT(SplitLines(r.out).whole.size(), 100000u) << "the run went on";
    }
    if (!c.statusRefused) {
      // The status counts the records refused.
      ASSERT_TRUE(status.WaitFor([](const auto& m) {
        return AnyStatus(m, [](const QJsonObject& o) {
          return o.value("online") == QJsonValue(false) && o.value("refused").toInt() > 0;
        });
      })) <<
          [&status, &r] {
            std::string t = r.err;
            for (auto& m : status.messages()) t += m.payload + "\n";
            return t;
          }();
    }
  }
}

TEST_F(RefusalTest, RecordsNotDeliveredAtTheEndGiveTheirOwnStatus) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record");
  ASSERT_TRUE(records.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--format", "jsonl", "--qos", "1"}), Env());
  ASSERT_TRUE(WaitForRecords(run, records, 100));
  broker.Stop();
  // Records that can only wait in the queue.
  const auto received = static_cast<int>(records.messages().size());
  ASSERT_TRUE(run.WaitForLines(received + 500, 30000));

  const CliResult r = run.Stop(SIGTERM);
  EXPECT_EQ(r.status, 11) << r.err;
  const Lines err = SplitLines(r.err);
  ASSERT_FALSE(err.whole.empty());
  EXPECT_NE(err.whole.back().find(" records not delivered to MQTT broker 127.0.0.1 port " +
                                  std::to_string(broker.port()) + " at the end"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Occurrences(r.err, "records not delivered"), 1u) << r.err;
}

TEST_F(RefusalTest, AnotherPublisherWithTheSameClientIdIsTold) {
  SimProcess second;
  ASSERT_TRUE(second.started()) << second.error();
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  const std::vector<std::string> id{"--client-id", "line7-left"};
  CliProcess first(RunArgs(broker.port(), id), Env());
  ASSERT_TRUE(broker.WaitForLog("as line7-left", 30000));
  std::vector<std::string> args = RunArgs(broker.port(), id);
  args[1] = "127.0.0.1:" + std::to_string(second.tcpPort());
  CliProcess other(args, Env());
  // Each takes the connection from the other three times, and one once more
  // after it has been told.
  ASSERT_TRUE(broker.WaitForLog("Client line7-left already connected, closing old connection",
                                kTakeOverMs, 7))
      << "take-overs: " << broker.CountInLog("already connected");
  const CliResult a = first.Stop(SIGTERM);
  const CliResult b = other.Stop(SIGTERM);
  const std::string told = "another client uses the client id \"line7-left\" at MQTT broker";
  EXPECT_EQ(Occurrences(a.err, told), 1u) << a.err;
  EXPECT_EQ(Occurrences(b.err, told), 1u) << b.err;
  // Told once, then no line for every take-over.
  EXPECT_LE(Occurrences(a.err, "lost the connection"), 3u) << a.err;
}

}  // namespace
