#pragma once
// Parameter sets and teach tables between the program and the sensor's RAM
// or EEPROM. Each moves in two frames: the set, then its table, the table's
// request repeating the order the sensor's first reply carried (that is what
// the sensor expects). The steps on their own, for a front end that shows
// something between the frames, and both frames in one call.

#include <cstdint>

#include "model/parameter_set.h"
#include "model/sensor_parameters.h"
#include "model/teach_table.h"
#include "sensor/answer.h"
#include "sensor/identify.h"

// Where in the sensor a set is read from or written to.
enum class Memory : std::uint8_t { Ram, Eeprom };

// The first frame of a GET: the set, and the order its reply came under,
// which the table's request repeats.
struct SetReply {
  ParameterSet set{};
  std::uint8_t replyOrder = 0;
};

struct SetWithTable {
  ParameterSet set{};
  TeachTable table{};
};

// set is 0 or 1 (any other value counts as 1). Texts: set 0 arrived
// "Parameter-Set0: Frame received! - Line Ok!" (set 1: empty), failure
// "Timeout-RS-232 para ...".
Answer<SetReply> GetParameterSet(Memory from, std::uint16_t set);
// The second frame: the table of set `set` under the first reply's order.
// Texts "Teach-Table-SetN: Frame received! - Line Ok!", "Timeout-RS-232 table ...".
Answer<TeachTable> GetTeachTable(std::uint8_t replyOrder, std::uint16_t set);
// Both frames, the line held between them.
Answer<SetWithTable> GetSetWithTable(Memory from, std::uint16_t set);

// The first frame of a SEND: value is the order the acknowledgement came
// under. Texts "Transmission successful - Line Ok!",
// "Transmission error [SEND-PARA-N]!".
Answer<std::uint8_t> SendParameterSet(Memory to, std::uint16_t set, const ParameterSet& values);
// The second frame. Texts "Transmission successful [SETN] - Line Ok!",
// "Transmission error [SEND-TTABLE-N]!".
Answer<Done> SendTeachTable(std::uint8_t replyOrder, std::uint16_t set, const TeachTable& table);
// Both frames, the line held between them.
Answer<Done> SendSetWithTable(Memory to, std::uint16_t set, const ParameterSet& values,
                              const TeachTable& table);

// The sensor's parameters as one value.
ParameterMemory ParameterMemoryOf(Memory memory);
// Where a value read now from memory of the identified sensor comes from:
// its serial number and family, the memory, and the time of the call.
ParameterSource SensorSource(const Identity& identity, Memory memory);
// Set `set` (0 or 1) and its table from memory into value; the rest of value,
// its source included, stays. On failure value is unchanged.
Answer<Done> ReadSetInto(Memory from, std::uint16_t set, SensorParameters& value);
// Both sets and tables, set 0 first, with the source given.
Answer<SensorParameters> ReadSensorParameters(Memory from, ParameterSource source);
// Set `set` of value and its table to memory.
Answer<Done> SendSetOf(Memory to, std::uint16_t set, const SensorParameters& value);
