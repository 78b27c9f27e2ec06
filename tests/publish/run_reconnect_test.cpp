// run --mqtt --reconnect against a real broker while the simulated sensor is
// killed and started again on its port: the records of both sides of the
// gap go to the broker as one run, through the one publisher the run started.

#include <signal.h>

#include <algorithm>

#include "publish/broker_fixture.h"

namespace {

constexpr std::size_t kRecordsBetween = 100;

class RunReconnectTest : public BrokerSuite {
 protected:
  void TearDown() override {
    if (!sim_->started()) sim_->restart();
  }
};

TEST_F(RunReconnectTest, RecordsOnBothSidesOfALostLineReachTheBrokerInOrder) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber records(broker.port(), "velmar/+/record");
  Subscriber status(broker.port(), "velmar/+/status");
  ASSERT_TRUE(records.WaitForSubscription());
  ASSERT_TRUE(status.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--reconnect", "--format", "jsonl", "--qos", "1"}), Env());
  ASSERT_TRUE(WaitForRecords(run, records, kRecordsBetween));

  sim_->kill();
  ASSERT_TRUE(run.WaitForError("; reconnecting in 1 s"));
  ASSERT_TRUE(sim_->restart()) << sim_->error();
  ASSERT_TRUE(run.WaitForError("reconnected to sensor serial 1234"));
  const std::size_t before = records.messages().size();
  ASSERT_TRUE(WaitForRecords(run, records, before + kRecordsBetween));

  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = SplitLines(r.out).whole;
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(records.WaitFor([&lines](const std::vector<Received>& m) {
    return !m.empty() && PrintedLine(m.back().payload) == lines.back();
  }));
  const std::vector<Received> got = records.messages();
  const Delivery d = Compare(lines, got);
  EXPECT_EQ(d.problem, "");
  EXPECT_EQ(d.delivered, lines.size());
  EXPECT_TRUE(d.gaps.empty()) << d.gaps.size() << " runs of records missing";
  EXPECT_TRUE(std::all_of(got.begin(), got.end(),
                          [&](const Received& m) { return m.topic == got.front().topic; }));

  // One publisher throughout: "online" once, at the start, and "offline" at the end.
  ASSERT_TRUE(status.WaitFor([](const auto& m) { return AnyStatus(m, Offline); }));
  const std::vector<Received> states = status.messages();
  EXPECT_EQ(std::count_if(states.begin(), states.end(),
                          [](const Received& m) { return Online(JsonOf(m.payload)); }),
            1);
}

}  // namespace
