// GET and SEND of a parameter set and its teach table.

#include "sensor/transfer.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "link/frame.h"
#include "link/line_state.h"
#include "sensor/ask.h"
#include "sensor/serial_number.h"

namespace {

constexpr std::string_view kTextGetParaFailed = "Timeout-RS-232 para ...";
constexpr std::string_view kTextGetTableFailed = "Timeout-RS-232 table ...";
constexpr std::string_view kTextSet0Received = "Parameter-Set0: Frame received! - Line Ok!";
constexpr std::array<std::string_view, 2> kTextTableReceived = {
    "Teach-Table-Set0: Frame received! - Line Ok!",
    "Teach-Table-Set1: Frame received! - Line Ok!",
};
constexpr std::array<std::string_view, 2> kTextSendParaFailed = {
    "Transmission error [SEND-PARA-0]!",
    "Transmission error [SEND-PARA-1]!",
};
constexpr std::string_view kTextSendParaDone = "Transmission successful - Line Ok!";
constexpr std::array<std::string_view, 2> kTextSendTableFailed = {
    "Transmission error [SEND-TTABLE-0]!",
    "Transmission error [SEND-TTABLE-1]!",
};
constexpr std::array<std::string_view, 2> kTextSendDone = {
    "Transmission successful [SET0] - Line Ok!",
    "Transmission successful [SET1] - Line Ok!",
};

// Folds every nonzero set to 1, so the result can index the two-element text arrays above and
// serve as an argument word. The functions below that index those arrays fold their set first.
std::uint16_t SetIndex(std::uint16_t set) {
  return set == 0 ? 0 : 1;
}

// Argument words: the set itself, its teach table two further on.
std::uint16_t TableArgument(std::uint16_t set) {
  // Set 0 gives 2 and set 1 gives 3; a set of 7 is folded first and gives 3 too.
  return static_cast<std::uint16_t>(SetIndex(set) + 2);
}

}  // namespace

Answer<SetReply> GetParameterSet(Memory from, std::uint16_t set) {
  set = SetIndex(set);
  const std::uint8_t order = from == Memory::Eeprom ? ORD_GET_EE : ORD_GET_RAM;
  // The size passed here is the least the reply must hold; the fixed-size first<PSET_SIZE>() below
  // relies on it.
  const auto reply = Ask(order, set, {}, PSET_SIZE);
  if (!reply) return FailureOf<SetReply>(reply, std::string(kTextGetParaFailed));
  Answer<SetReply> answer;
  answer.value.set = FromWire(reply.value.data.first<PSET_SIZE>());
  // The reply's order is kept because GetTeachTable sends it as the order of its own request, and
  // ReadRecordingMode looks at it to recognise a record that came instead of the set.
  answer.value.replyOrder = reply.value.order;
  // Only set 0 has a text of its own; for set 1 the answer succeeds with an empty text.
  if (set == 0) answer.text = kTextSet0Received;
  return answer;
}

// Takes the order that answered the parameter set rather than a Memory, so the table request
// follows whatever order the sensor replied with. Call it after GetParameterSet, for the same set.
Answer<TeachTable> GetTeachTable(std::uint8_t replyOrder, std::uint16_t set) {
  set = SetIndex(set);
  const auto reply = Ask(replyOrder, TableArgument(set), {}, TTABLE_SIZE);
  if (!reply) return FailureOf<TeachTable>(reply, std::string(kTextGetTableFailed));
  return {FromWire(reply.value.data.first<TTABLE_SIZE>()), LineFailure::None,
          std::string(kTextTableReceived[set])};
}

Answer<SetWithTable> GetSetWithTable(Memory from, std::uint16_t set) {
  // Lives until the return and so spans both exchanges, since the table request depends on the
  // reply to the set.
  const LineHold hold;
  const auto first = GetParameterSet(from, set);
  if (!first) return FailureOf<SetWithTable>(first);
  const auto second = GetTeachTable(first.value.replyOrder, set);
  if (!second) return FailureOf<SetWithTable>(second);
  // The text of the table is the one reported; the text of the set is dropped.
  return {{first.value.set, second.value}, LineFailure::None, second.text};
}

Answer<std::uint8_t> SendParameterSet(Memory to, std::uint16_t set, const ParameterSet& values) {
  set = SetIndex(set);
  const std::uint8_t order = to == Memory::Eeprom ? ORD_SEND_EE : ORD_SEND_RAM;
  const auto bytes = ToWire(values);
  const auto reply = Ask(order, set, bytes);
  if (!reply) return FailureOf<std::uint8_t>(reply, std::string(kTextSendParaFailed[set]));
  // The value is the order the sensor replied with, which SendTeachTable needs for its own
  // request. Nothing else of the reply is used.
  return {reply.value.order, LineFailure::None, std::string(kTextSendParaDone)};
}

Answer<Done> SendTeachTable(std::uint8_t replyOrder, std::uint16_t set, const TeachTable& table) {
  set = SetIndex(set);
  const auto bytes = ToWire(table);
  const auto reply = Ask(replyOrder, TableArgument(set), bytes);
  if (!reply) return FailureOf<Done>(reply, std::string(kTextSendTableFailed[set]));
  return {{}, LineFailure::None, std::string(kTextSendDone[set])};
}

Answer<Done> SendSetWithTable(Memory to, std::uint16_t set, const ParameterSet& values,
                              const TeachTable& table) {
  const LineHold hold;
  const auto first = SendParameterSet(to, set, values);
  // A set that fails ends the transfer before the table is sent. When the table fails instead, the
  // set has already been sent, so a failed answer does not mean that the sensor is unchanged.
  if (!first) return FailureOf<Done>(first);
  return SendTeachTable(first.value, set, table);
}

ParameterMemory ParameterMemoryOf(Memory memory) {
  return memory == Memory::Eeprom ? ParameterMemory::Eeprom : ParameterMemory::Ram;
}

// Describes where parameters came from. The serial is written unsigned, so a stored word of -25536
// becomes "40000", the family stays empty when none was identified, and the time is the current
// wall clock cut to whole seconds.
ParameterSource SensorSource(const Identity& identity, Memory memory) {
  ParameterSource source;
  source.serial = SerialNumberText(identity.hardware.info.serial);
  if (identity.family != nullptr) source.family = std::string(identity.family->name);
  source.memory = ParameterMemoryOf(memory);
  source.time =
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  return source;
}

// Writes into value only after both the set and its table have arrived, so a failed read leaves
// what was there before. The other set is not touched by this function.
Answer<Done> ReadSetInto(Memory from, std::uint16_t set, SensorParameters& value) {
  const auto answer = GetSetWithTable(from, set);
  if (!answer) return FailureOf<Done>(answer);
  value.set(set) = answer.value.set;
  value.table(set) = answer.value.table;
  return {{}, LineFailure::None, answer.text};
}

Answer<SensorParameters> ReadSensorParameters(Memory from, ParameterSource source) {
  Answer<SensorParameters> answer;
  // Starts from the defaults, so whatever the two reads below do not fill still holds a defined
  // value.
  answer.value = DefaultSensorParameters();
  answer.value.source = std::move(source);
  for (std::uint16_t set = 0; set < 2; ++set) {
    const auto read = ReadSetInto(from, set, answer.value);
    // The first failure ends the read, and the failure answer is built without the partly filled
    // parameters: a caller gets both sets or none.
    if (!read) return FailureOf<SensorParameters>(read);
    // Overwritten on each pass, so a full read ends with the text for set 1.
    answer.text = read.text;
  }
  return answer;
}

Answer<Done> SendSetOf(Memory to, std::uint16_t set, const SensorParameters& value) {
  return SendSetWithTable(to, set, value.set(set), value.table(set));
}
