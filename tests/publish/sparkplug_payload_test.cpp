// Sparkplug B payloads byte for byte where a mistake made on both sides of
// the decoding tests would hide (field numbers, data type numbers, signed
// values), the sequence number added to a queued message, which node
// commands ask for a rebirth, the node's sequence numbers and bdSeq.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/sparkplug_node.h"
#include "publish/sparkplug_payload.h"
#include "publish/sparkplug_payload.pb.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(SparkplugPayload, TheDeathCertificateIsBdSeqAloneAsTheSpecificationNumbersIt) {
  // metrics (2) { name (1) "bdSeq", datatype (4) UInt64 = 8, long_value (11) 3 }; no seq.
  EXPECT_EQ(NodeDeathPayload(3, std::nullopt),
            Bytes({0x12, 0x0B, 0x0A, 0x05, 'b', 'd', 'S', 'e', 'q', 0x20, 0x08, 0x58, 0x03}));
}

TEST(SparkplugPayload, SignedValuesGoAsTheirTwosComplementAndTheSequenceNumberLast) {
  EvaluationRecord record{};
  record.result = -1;
  record.freq = 40000;
  const std::string body = DeviceDataBody({record, 7, RecordTime(std::chrono::milliseconds(5))});
  sparkplug_b::Payload data;
  ASSERT_TRUE(data.ParseFromString(body));
  EXPECT_EQ(data.timestamp(), 5u);
  EXPECT_FALSE(data.has_seq());
  ASSERT_EQ(data.metrics(0).alias(), 1u);
  EXPECT_EQ(data.metrics(0).long_value(), 7u);
  for (const auto& m : data.metrics()) {
    EXPECT_EQ(m.timestamp(), 5u);
    if (m.alias() == 4) {
      EXPECT_EQ(m.int_value(), 40000u) << "freq";
    }
    if (m.alias() == 9) {
      EXPECT_EQ(m.int_value(), 0xFFFFFFFFu) << "result";
      EXPECT_EQ(m.datatype(), 2u) << "Int16";
    }
  }

  // The number appended is the whole encoding's; historical marks every metric.
  for (const std::uint64_t seq : {0u, 1u, 127u, 128u, 255u}) {
    sparkplug_b::Payload whole = data;
    whole.set_seq(seq);
    EXPECT_EQ(Sequenced(body, seq, false), whole.SerializeAsString()) << seq;
    sparkplug_b::Payload old;
    ASSERT_TRUE(old.ParseFromString(Sequenced(body, seq, true)));
    EXPECT_EQ(old.seq(), seq);
    for (const auto& m : old.metrics()) EXPECT_TRUE(m.is_historical());
  }
}

TEST(SparkplugPayload, OnlyARebirthSetTrueAsksForBirths) {
  struct Case {
    const char* what;
    const char* name;  // nullptr: by alias
    std::uint64_t alias;
    bool value;
    bool asks;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"by name", kRebirthMetric, 0, true, true},
           {"by alias", nullptr, kRebirthAlias, true, true},
           {"false", kRebirthMetric, 0, false, false},
           {"another metric", "Node Control/Reboot", 0, true, false},
           {"another alias", nullptr, kRebirthAlias + 1, true, false},
       }) {
    sparkplug_b::Payload command;
    auto& m = *command.add_metrics();
    if (c.name != nullptr) m.set_name(c.name);
    if (c.alias != 0) m.set_alias(c.alias);
    m.set_datatype(sparkplug_b::Boolean);
    m.set_boolean_value(c.value);
    EXPECT_EQ(AsksForRebirth(command.SerializeAsString()), c.asks) << c.what;
  }
  EXPECT_FALSE(AsksForRebirth("not a payload \xff\xff"));
}

TEST(SparkplugNode, SequenceNumbersRunFromTheBirthsAndWrapAfter255) {
  SparkplugNode node({"plant", "line7"}, SparkplugSensor{}, 0);
  EXPECT_EQ(node.Will().topic, "spBv1.0/plant/NDEATH/line7");
  const auto births = node.Births();
  ASSERT_EQ(births.size(), 2u);
  EXPECT_EQ(births[1].topic, "spBv1.0/plant/DBIRTH/line7/0");
  const std::string body = node.Data(EvaluationRecord{}, 1, RecordTime{});
  // Every data message begins with its time (field 1, a varint): the device's
  // death and birth wait in the queue as payloads no data message can be.
  ASSERT_GT(body.size(), 1u);
  EXPECT_EQ(body[0], '\x08');
  std::vector<std::uint64_t> seqs;
  for (int i = 0; i < 256; ++i) {
    sparkplug_b::Payload p;
    ASSERT_TRUE(p.ParseFromString(node.Record(body, false).payload));
    seqs.push_back(p.seq());
  }
  EXPECT_EQ(seqs.front(), 2u);
  EXPECT_EQ(seqs[253], 255u);
  EXPECT_EQ(seqs[254], 0u);
  // Each connect's will has the next bdSeq; a rebirth starts at 0 again.
  sparkplug_b::Payload will;
  ASSERT_TRUE(will.ParseFromString(node.Will().payload));
  EXPECT_EQ(will.metrics(0).long_value(), 1u);
  sparkplug_b::Payload birth;
  ASSERT_TRUE(birth.ParseFromString(node.Births()[0].payload));
  EXPECT_EQ(birth.seq(), 0u);
  EXPECT_EQ(birth.metrics(0).long_value(), 1u) << "the births carry the will's bdSeq";
}

}  // namespace
