// run --mqtt --sparkplug against a real broker (mosquitto, started by the
// test) and the simulated sensor, the payloads decoded with the program's
// own message definitions, pinned below by literal bytes: births before
// data, the sequence numbers of each connection without a gap, the records
// queued while the broker was away sent after the new births as historical
// and in order, a rebirth answered, and the death certificate as the will
// of a killed program.

#include <signal.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

#include "publish/broker_fixture.h"
#include "publish/mqtt_publisher.h"
#include "publish/record_json.h"
#include "publish/sparkplug_payload.h"
#include "publish/sparkplug_payload.pb.h"
#include "publish/sparkplug_sink.h"

namespace {

using Payload = sparkplug_b::Payload;
using Metric = sparkplug_b::Payload::Metric;

constexpr std::uint64_t kRecordNumberAlias = 1;

Payload Decode(const std::string& bytes) {
  Payload p;
  EXPECT_TRUE(p.ParseFromString(bytes));
  return p;
}

// "NBIRTH" of "spBv1.0/plant/NBIRTH/line7".
std::string Kind(const Received& m) {
  const auto first = m.topic.find('/', m.topic.find('/') + 1) + 1;
  return m.topic.substr(first, m.topic.find('/', first) - first);
}

const Metric* Named(const Payload& p, const std::string& name) {
  for (const Metric& m : p.metrics()) {
    if (m.name() == name) return &m;
  }
  return nullptr;
}

std::uint64_t RecordNumber(const Payload& data) {
  for (const Metric& m : data.metrics()) {
    if (m.alias() == kRecordNumberAlias) return m.long_value();
  }
  ADD_FAILURE() << "a data message without the record's number";
  return 0;
}

bool AllHistorical(const Payload& p, bool historical) {
  return std::ranges::all_of(
      p.metrics(), [historical](const Metric& m) { return m.is_historical() == historical; });
}

// The messages of one connection: from a node birth to the next.
struct Span {
  std::vector<std::pair<std::string, Payload>> messages;  // kind, payload
};

// The node's messages split at each node birth; what came before the first
// birth (none should) and the deaths are left out of the spans. A message
// the broker delivers again (at QoS 1, those it had not seen confirmed by the
// subscriber when it stopped) is the same message, not a new one of the node.
std::vector<Span> Spans(const std::vector<Received>& received, std::size_t& beforeBirth) {
  std::vector<Span> spans;
  std::set<std::string> delivered;
  beforeBirth = 0;
  for (const Received& r : received) {
    const std::string kind = Kind(r);
    if (kind == "NDEATH" || kind == "NCMD") continue;
    if (!delivered.insert(r.topic + '\n' + r.payload).second) continue;
    if (kind == "NBIRTH") spans.emplace_back();
    if (spans.empty()) {
      ++beforeBirth;
      continue;
    }
    spans.back().messages.emplace_back(kind, Decode(r.payload));
  }
  return spans;
}

// Each connection: the node's birth at 0, the device's at 1, then its data
// (and with dataOnly false, the device's death and birth among them), one
// more each time and 0 after 255: "no gap".
void ExpectSequenceWithoutGap(const Span& span, bool dataOnly = true) {
  ASSERT_GE(span.messages.size(), 2u);
  EXPECT_EQ(span.messages[0].first, "NBIRTH");
  EXPECT_EQ(span.messages[1].first, "DBIRTH");
  for (std::size_t i = 0; i < span.messages.size(); ++i) {
    ASSERT_EQ(span.messages[i].second.seq(), i % 256) << "message " << i << " of the connection";
    if (i >= 2 && dataOnly) {
      EXPECT_EQ(span.messages[i].first, "DDATA") << "message " << i;
    }
  }
}

void SendRebirth(int port, const std::string& topic, const std::string& dir) {
  Payload command;
  Metric& m = *command.add_metrics();
  m.set_name(kRebirthMetric);
  m.set_datatype(sparkplug_b::Boolean);
  m.set_boolean_value(true);
  const std::string file = dir + "/rebirth.bin";
  std::ofstream(file, std::ios::binary) << command.SerializeAsString();
  // The broker's address as a number: a machine without a hosts file
  // resolves no "localhost".
  ASSERT_EQ(QProcess::execute("mosquitto_pub",
                              {"-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-t",
                               QString::fromStdString(topic), "-f", QString::fromStdString(file)}),
            0);
}

bool CountKind(const std::vector<Received>& m, const std::string& kind, std::size_t count) {
  return static_cast<std::size_t>(std::ranges::count_if(
             m, [&kind](const Received& r) { return Kind(r) == kind; })) >= count;
}

class SparkplugTest : public BrokerSuite {
 protected:
  static constexpr std::uint32_t kSerial = 1234;
  void SetUp() override {
    BrokerSuite::SetUp();
    ASSERT_EQ(sim_->command("set serial " + std::to_string(kSerial)), "OK");
  }
};

TEST_F(SparkplugTest, BirthsComeBeforeDataAndARebirthIsAnswered) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber node(broker.port(), "spBv1.0/#");
  ASSERT_TRUE(node.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--sparkplug", "plant/line7", "--qos", "1"}), Env());
  ASSERT_TRUE(WaitForRecords(run, node, 300));

  SendRebirth(broker.port(), "spBv1.0/plant/NCMD/line7", dir_.string());
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "DBIRTH", 2); }));
  const std::size_t atRebirth = node.messages().size();
  ASSERT_TRUE(WaitForRecords(run, node, atRebirth + 50));
  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NDEATH", 1); }));

  const std::vector<Received> received = node.messages();
  const std::string serial = std::to_string(kSerial);
  std::size_t beforeBirth = 0;
  const std::vector<Span> spans = Spans(received, beforeBirth);
  EXPECT_EQ(beforeBirth, 0u);
  ASSERT_EQ(spans.size(), 2u) << "the first births and those of the rebirth";
  for (const Span& span : spans) ExpectSequenceWithoutGap(span);

  // The topics: the node and the sensor as its device, by serial number.
  EXPECT_EQ(received.front().topic, "spBv1.0/plant/NBIRTH/line7");
  EXPECT_EQ(received[1].topic, "spBv1.0/plant/DBIRTH/line7/" + serial);
  EXPECT_EQ(received[2].topic, "spBv1.0/plant/DDATA/line7/" + serial);
  EXPECT_EQ(received.back().topic, "spBv1.0/plant/NDEATH/line7");

  // The node's birth: bdSeq of the first connection, the rebirth metric.
  const Payload& nbirth = spans[0].messages[0].second;
  ASSERT_NE(Named(nbirth, kBdSeqMetric), nullptr);
  EXPECT_EQ(Named(nbirth, kBdSeqMetric)->long_value(), 0u);
  EXPECT_EQ(Named(nbirth, kBdSeqMetric)->datatype(), sparkplug_b::UInt64);
  ASSERT_NE(Named(nbirth, kRebirthMetric), nullptr);
  EXPECT_FALSE(Named(nbirth, kRebirthMetric)->boolean_value());
  EXPECT_EQ(Named(spans[1].messages[0].second, kBdSeqMetric)->long_value(), 0u)
      << "a rebirth keeps the connection's bdSeq";
  const Payload death = Decode(received.back().payload);
  EXPECT_EQ(Named(death, kBdSeqMetric)->long_value(), 0u);
  EXPECT_FALSE(death.has_seq());

  // The device's birth names every metric with its type; the data carry
  // the record's metrics by alias only.
  const Payload& dbirth = spans[0].messages[1].second;
  struct Expected {
    const char* name;
    sparkplug_b::DataType type;
  };
  for (const Expected& e :
       std::initializer_list<Expected>{{"Record/number", sparkplug_b::UInt64},
                                       {"Record/freq", sparkplug_b::UInt16},
                                       {"Record/result", sparkplug_b::Int16},
                                       {"Record/results/4", sparkplug_b::Int16},
                                       {"Record/positions/7", sparkplug_b::Int16},
                                       {"Sensor/serial_number", sparkplug_b::UInt16},
                                       {"Sensor/family", sparkplug_b::String},
                                       {"Sensor/connection", sparkplug_b::String}}) {
    const Metric* m = Named(dbirth, e.name);
    ASSERT_NE(m, nullptr) << e.name;
    EXPECT_EQ(m->datatype(), static_cast<std::uint32_t>(e.type)) << e.name;
    EXPECT_TRUE(m->has_alias()) << e.name;
  }
  EXPECT_EQ(Named(dbirth, "Sensor/serial_number")->int_value(), kSerial);
  std::size_t recordMetrics = 0;
  for (const Metric& m : dbirth.metrics()) recordMetrics += m.name().starts_with("Record/");
  EXPECT_EQ(recordMetrics, 1 + EvaluationFields().size() + 5 + 8);
  const Payload& data = spans[0].messages[2].second;
  EXPECT_EQ(static_cast<std::size_t>(data.metrics_size()), recordMetrics);
  for (const Metric& m : data.metrics()) {
    EXPECT_FALSE(m.has_name());
    EXPECT_FALSE(m.is_historical());
  }
  EXPECT_EQ(RecordNumber(data), 1u);
  // After the rebirth the device's birth holds the newest record.
  EXPECT_FALSE(Named(spans[1].messages[1].second, "Record/freq")->is_null());
}

TEST_F(SparkplugTest, RecordsQueuedWhileTheBrokerWasAwayFollowTheNewBirthsAsHistoricalInOrder) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber node(broker.port(), "spBv1.0/#");
  // Sees only what the broker gets while it is connected, nothing kept for it.
  Subscriber live(broker.port(), "spBv1.0/#", {}, 0);
  ASSERT_TRUE(node.WaitForSubscription());
  ASSERT_TRUE(live.WaitForSubscription());
  CliProcess run(
      RunArgs(broker.port(), {"--sparkplug", "plant", "--qos", "1", "--format", "jsonl"}), Env());
  ASSERT_TRUE(WaitForRecords(run, node, 500));

  broker.Stop();
  // Records the sensor gives while the broker is away: they wait in the queue.
  ASSERT_TRUE(run.WaitForLines(static_cast<int>(run.lines()) + 500, 30000));
  ASSERT_TRUE(broker.Start()) << broker.error();
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NBIRTH", 2); }));
  const std::size_t atBirth = node.messages().size();
  ASSERT_TRUE(WaitForRecords(run, node, atBirth + 1500));
  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NDEATH", 1); }));

  std::size_t beforeBirth = 0;
  const std::vector<Span> spans = Spans(node.messages(), beforeBirth);
  EXPECT_EQ(beforeBirth, 0u);
  ASSERT_EQ(spans.size(), 2u);
  for (const Span& span : spans) ExpectSequenceWithoutGap(span);
  EXPECT_GT(Named(spans[1].messages[0].second, kBdSeqMetric)->long_value(),
            Named(spans[0].messages[0].second, kBdSeqMetric)->long_value());

  // Every record once, in order: those that went again after the restart
  // (unconfirmed when the broker went) may repeat, none is missing.
  std::vector<std::uint64_t> numbers;
  std::set<std::uint64_t> seen;
  for (const Span& span : spans) {
    for (const auto& [kind, payload] : span.messages) {
      if (kind != "DDATA") continue;
      const std::uint64_t n = RecordNumber(payload);
      if (seen.insert(n).second) numbers.push_back(n);
    }
  }
  ASSERT_FALSE(numbers.empty());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(numbers[i], i + 1) << "the records out of order or one missing";
  }
  EXPECT_EQ(numbers.size(), SplitLines(r.out).whole.size());

  // After the new births: first the records that waited, historical, then
  // the live ones.
  const auto& second = spans[1].messages;
  const std::uint64_t birthTime = second[0].second.timestamp();
  std::size_t historical = 0;
  while (historical + 2 < second.size() && AllHistorical(second[historical + 2].second, true)) {
    EXPECT_LE(second[historical + 2].second.timestamp(), birthTime);
    ++historical;
  }
  EXPECT_GE(historical, 500u) << "the records of the outage";
  for (std::size_t i = historical + 2; i < second.size(); ++i) {
    ASSERT_TRUE(AllHistorical(second[i].second, false)) << "message " << i;
  }
  EXPECT_GT(second.size(), historical + 2) << "live records after the historical ones";
  for (const auto& [kind, payload] : spans[0].messages) EXPECT_TRUE(AllHistorical(payload, false));

  // What the restarted broker got from the program, as a subscriber that
  // connected to it then sees it: the records unconfirmed at the stop are
  // not repeated before the births as they went on the old connection, they
  // come with the historical ones.
  bool liveSeen = false;
  for (const Received& m : live.messages()) {
    if (m.connection < 2 || Kind(m) != "DDATA") continue;
    const Payload data = Decode(m.payload);
    if (AllHistorical(data, false)) {
      liveSeen = true;
    } else {
      ASSERT_FALSE(liveSeen) << "record " << RecordNumber(data)
                             << ": a historical record after a live one";
    }
  }
}

TEST_F(SparkplugTest, TheDeviceDiesWithTheLineAndIsBornAgainWhenTheSensorIsBack) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber node(broker.port(), "spBv1.0/#");
  ASSERT_TRUE(node.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--sparkplug", "plant/line7", "--qos", "1", "--reconnect",
                                         "--format", "jsonl"}),
                 Env());
  ASSERT_TRUE(WaitForRecords(run, node, 200));

  sim_->kill();
  ASSERT_TRUE(run.WaitForError("; reconnecting in 1 s"));
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "DDEATH", 1); }));
  ASSERT_TRUE(sim_->restart()) << sim_->error();
  ASSERT_TRUE(run.WaitForError("reconnected to sensor serial " + std::to_string(kSerial)));
  ASSERT_TRUE(WaitForRecords(run, node, node.messages().size() + 200));
  const CliResult r = run.Stop(SIGTERM);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NDEATH", 1); }));

  std::size_t beforeBirth = 0;
  const std::vector<Span> spans = Spans(node.messages(), beforeBirth);
  ASSERT_EQ(spans.size(), 1u) << "one connection to the broker throughout";
  ExpectSequenceWithoutGap(spans[0], false);
  // Births, data, the device's death, its birth, data; the records in order.
  std::string kinds;
  std::uint64_t number = 0;
  for (const auto& [kind, payload] : spans[0].messages) {
    if (kinds.empty() || !kinds.ends_with(kind + " ")) kinds += kind + " ";
    if (kind == "DDATA") {
      EXPECT_EQ(RecordNumber(payload), ++number);
    } else if (kind == "DDEATH") {
      EXPECT_EQ(payload.metrics_size(), 0);
    }
  }
  EXPECT_EQ(kinds, "NBIRTH DBIRTH DDATA DDEATH DBIRTH DDATA ");
  EXPECT_EQ(number, SplitLines(r.out).whole.size());
  EXPECT_EQ(node.messages()[0].topic, "spBv1.0/plant/NBIRTH/line7");
  const std::vector<Received> received = node.messages();
  const auto death =
      std::ranges::find_if(received, [](const Received& m) { return Kind(m) == "DDEATH"; });
  EXPECT_EQ(death->topic, "spBv1.0/plant/DDEATH/line7/" + std::to_string(kSerial));
}

TEST_F(SparkplugTest, TheBrokerSendsTheDeathCertificateOfAKilledProgram) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber node(broker.port(), "spBv1.0/#");
  ASSERT_TRUE(node.WaitForSubscription());
  CliProcess run(RunArgs(broker.port(), {"--sparkplug", "plant/line7"}), Env());
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "DDATA", 10); }));

  const CliResult r = run.Stop(SIGKILL);
  EXPECT_EQ(r.status, -1);
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NDEATH", 1); }));
  const std::vector<Received> received = node.messages();
  const auto death =
      std::ranges::find_if(received, [](const Received& m) { return Kind(m) == "NDEATH"; });
  EXPECT_EQ(death->topic, "spBv1.0/plant/NDEATH/line7");
  const Payload will = Decode(death->payload);
  const Payload birth = Decode(received.front().payload);
  ASSERT_NE(Named(will, kBdSeqMetric), nullptr);
  EXPECT_EQ(Named(will, kBdSeqMetric)->long_value(), Named(birth, kBdSeqMetric)->long_value());
  EXPECT_FALSE(will.has_seq());
}

TEST_F(SparkplugTest, TheNodeAsASinkPublishesWhatTheRecordPathHandsOnNumberedAsThePathNumbersIt) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber node(broker.port(), "spBv1.0/#");
  ASSERT_TRUE(node.WaitForSubscription());
  SparkplugSensor sensor;
  sensor.serialNumber = 77;
  SparkplugNode shape({"plant", ""}, sensor, 1);
  BrokerSettings settings;
  settings.host = "127.0.0.1";
  settings.port = static_cast<std::uint16_t>(broker.port());
  settings.qos = 1;
  MqttPublisher publisher(settings, SensorStatus{}, &shape);
  ASSERT_EQ(publisher.Start(), "");
  ASSERT_EQ(publisher.WaitForBroker(10.0).result, BrokerStart::Result::Connected);
  // Born before any record: the record's metrics are null, not zeros.
  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "DBIRTH", 1); }));
  const Payload birth = Decode(node.messages()[1].payload);
  for (const char* name : {"Record/number", "Record/freq", "Record/positions/7"}) {
    ASSERT_NE(Named(birth, name), nullptr) << name;
    EXPECT_TRUE(Named(birth, name)->is_null()) << name;
    EXPECT_EQ(Named(birth, name)->value_case(), Metric::VALUE_NOT_SET) << name;
  }
  SparkplugRecordSink sink(shape, publisher);
  RecordPath path;
  path.Add(sink);
  EvaluationRecord record{};
  for (std::uint16_t freq : {100, 200, 300}) {
    record.freq = freq;
    path.Record(record, RecordLoop::Run);
  }
  EXPECT_EQ(publisher.Finish(10.0).undelivered, 0u);

  ASSERT_TRUE(node.WaitFor([](const auto& m) { return CountKind(m, "NDEATH", 1); }));
  std::size_t beforeBirth = 0;
  const std::vector<Span> spans = Spans(node.messages(), beforeBirth);
  ASSERT_EQ(spans.size(), 1u);
  ExpectSequenceWithoutGap(spans[0]);
  ASSERT_EQ(spans[0].messages.size(), 5u);
  EXPECT_EQ(node.messages()[2].topic, "spBv1.0/plant/DDATA/velmar-vudad-77/77");
  for (std::uint64_t i = 0; i < 3; ++i) {
    const Payload& data = spans[0].messages[2 + i].second;
    EXPECT_EQ(RecordNumber(data), i + 1);
    EXPECT_EQ(data.metrics(3).int_value(), 100 * (i + 1)) << "freq";
  }
}

TEST_F(SparkplugTest, GroupsAndNodesThatCannotBeTopicLevelsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* part;
  };
  for (const Case& c : std::vector<Case>{
           {{"run", "--sparkplug", "plant"}, "--sparkplug needs --mqtt HOST[:PORT]"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "plant/line/7"},
            "the node: an id may not hold '+', '#' or '/'"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "pl+ant"}, "the group: an id may not"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "/line7"},
            "the group: an id may not be empty"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "plant/"},
            "the node: an id may not be empty"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "$SYS"}, "the broker's own"},
           {{"run", "--mqtt", "localhost", "--sparkplug", "plant", "--topic", "velmar"},
            "--topic and --sparkplug exclude each other"},
       }) {
    const CliResult r = RunCli(c.args, Env());
    EXPECT_EQ(r.status, 2) << c.part << ": " << r.err;
    const Lines err = SplitLines(r.err);
    ASSERT_EQ(err.whole.size(), 1u) << r.err;
    EXPECT_NE(err.whole[0].find(c.part), std::string::npos) << r.err;
  }
}

}  // namespace
