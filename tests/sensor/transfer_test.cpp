// GET and SEND of parameter sets and teach tables through the sensor layer.

#include <string>
#include <vector>

#include "link/exchange.h"
#include "model/parameter_set.h"
#include "model/teach_table.h"
#include "sensor/transfer.h"
#include "sensor_fixture.h"

namespace {

// A set and a table no other set or table in the simulator holds.
ParameterSet PatternSet(int seed) {
  auto bytes = ToWire(DefaultParameterSet());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 31 + 1);
  }
  return FromWire(bytes);
}

TeachTable PatternTable(int seed) {
  auto bytes = ToWire(DefaultTeachTable());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 13 + static_cast<std::size_t>(seed) * 17 + 3);
  }
  return FromWire(bytes);
}

class TransferTest : public SensorTest {
 protected:
  // The simulator's copy of a set (0, 1) or table (2, 3) in RAM or EEPROM.
  static std::string Held(Memory memory, int record) {
    return Sim(std::string("get ") + (memory == Memory::Ram ? "ram " : "ee ") +
               std::to_string(record));
  }
};

TEST_F(TransferTest, SendThenGetIsByteIdenticalInEveryMemoryAndSet) {
  struct Case {
    Memory memory;
    std::uint16_t set;
    std::string orders;  // SEND's two frames, then GET's two
  };
  const Case cases[] = {
      {Memory::Ram, 0, "1:0 1:2 2:0 2:2"},
      {Memory::Ram, 1, "1:1 1:3 2:1 2:3"},
      {Memory::Eeprom, 0, "3:0 3:2 4:0 4:2"},
      {Memory::Eeprom, 1, "3:1 3:3 4:1 4:3"},
  };
  int seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orders);
    Sim("log clear");
    const ParameterSet set = PatternSet(++seed);
    const TeachTable table = PatternTable(seed);
    const auto sent = SendSetWithTable(c.memory, c.set, set, table);
    ASSERT_TRUE(sent) << sent.text;
    EXPECT_EQ(sent.text, c.set == 0 ? "Transmission successful [SET0] - Line Ok!"
                                    : "Transmission successful [SET1] - Line Ok!");
    EXPECT_EQ(Held(c.memory, c.set), Hex(ToWire(set)));
    EXPECT_EQ(Held(c.memory, c.set + 2), Hex(ToWire(table)));

    const auto got = GetSetWithTable(c.memory, c.set);
    ASSERT_TRUE(got) << got.text;
    EXPECT_EQ(Hex(ToWire(got.value.set)), Hex(ToWire(set)));
    EXPECT_EQ(got.value.table, table);
    EXPECT_EQ(OrdersSent(), c.orders);
  }
  // The other memory kept its own.
  EXPECT_EQ(Held(Memory::Ram, 0), Hex(ToWire(PatternSet(1))));
  EXPECT_EQ(Held(Memory::Eeprom, 0), Hex(ToWire(PatternSet(3))));
}

// The sensor expects the table's request under the order its first reply
// carried: a reply relabelled as EEPROM's sends the table to EEPROM.
TEST_F(TransferTest, TheSecondFrameTakesItsOrderFromTheFirstReply) {
  const std::string eeTableBefore = Held(Memory::Eeprom, 2);
  Sim("fault relabel 4 order 2");
  const auto first = GetParameterSet(Memory::Ram, 0);
  ASSERT_TRUE(first) << first.text;
  EXPECT_EQ(first.value.replyOrder, 4);
  EXPECT_EQ(first.text, "Parameter-Set0: Frame received! - Line Ok!");
  const auto second = GetTeachTable(first.value.replyOrder, 0);
  ASSERT_TRUE(second) << second.text;
  EXPECT_EQ(Hex(ToWire(second.value)), eeTableBefore);
  EXPECT_EQ(OrdersSent(), "2:0 4:2");

  Sim("log clear");
  Sim("fault relabel 3 order 1");
  const std::string ramTableBefore = Held(Memory::Ram, 2);
  const auto sent = SendSetWithTable(Memory::Ram, 0, PatternSet(9), PatternTable(9));
  ASSERT_TRUE(sent) << sent.text;
  EXPECT_EQ(OrdersSent(), "1:0 3:2");
  EXPECT_EQ(Held(Memory::Ram, 0), Hex(ToWire(PatternSet(9))));
  EXPECT_EQ(Held(Memory::Eeprom, 2), Hex(ToWire(PatternTable(9))));
  EXPECT_EQ(Held(Memory::Ram, 2), ramTableBefore);
}

TEST_F(TransferTest, EachFrameFailsWithItsOwnText) {
  struct Case {
    std::vector<std::string> faults;
    bool get;
    Memory memory;
    std::uint16_t set;
    LineFailure failure;
    std::string text;
  };
  const Case cases[] = {
      {{"drop order 2"}, true, Memory::Ram, 0, LineFailure::NoAnswer, "Timeout-RS-232 para ..."},
      // The table's request goes under the relabelled order, whose reply is spoilt.
      {{"relabel 4 order 2", "corrupt-data order 4"},
       true,
       Memory::Ram,
       1,
       LineFailure::BadReply,
       "Timeout-RS-232 table ..."},
      {{"error 2 order 1"},
       false,
       Memory::Ram,
       1,
       LineFailure::ErrorReply,
       "Transmission error [SEND-PARA-1]!"},
      {{"drop order 3"},
       false,
       Memory::Eeprom,
       0,
       LineFailure::NoAnswer,
       "Transmission error [SEND-PARA-0]!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults.front());
    Sim("fault clear");
    for (const std::string& fault : c.faults) Sim("fault " + fault);
    const auto outcome = c.get ? FailureOf<Done>(GetSetWithTable(c.memory, c.set))
                               : SendSetWithTable(c.memory, c.set, PatternSet(5), PatternTable(5));
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.errorReply, c.failure == LineFailure::ErrorReply ? 2 : 0);
  }
  // The table frame of a SEND fails on its own.
  Sim("fault clear");
  const auto first = SendParameterSet(Memory::Ram, 1, PatternSet(6));
  ASSERT_TRUE(first) << first.text;
  Sim("fault drop order 1");
  const auto second = SendTeachTable(first.value, 1, PatternTable(6));
  EXPECT_EQ(second.failure, LineFailure::NoAnswer);
  EXPECT_EQ(second.text, "Transmission error [SEND-TTABLE-1]!");
}

}  // namespace
