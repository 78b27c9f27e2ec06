#pragma once
// What a PLC reads and writes over Modbus TCP: the addresses of the input
// registers (the latest record, its number and time, the status and the
// sensor's identity), the discrete inputs (the two outputs and a bit that
// changes with every record) and the holding registers (the command mailbox),
// and the one table of them that the README and the PLC tools' CSV file show.
//
// Addresses count from 0 as they go over the wire (a PLC tool that counts
// from 1 shows input register 0 as 30001). A value wider than 16 bits takes
// two registers, the high word first (the order most PLCs call "big-endian
// word order"); a text takes two characters a register, the first in the
// high byte, padded with zeros.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sensor/record_sink.h"

namespace modbus_map {

// Input registers (function 04).
inline constexpr std::uint16_t STATUS = 0;          // status bits, see below
inline constexpr std::uint16_t FAULTS_COUNTED = 1;  // 2 registers
inline constexpr std::uint16_t FAULTS_IN_A_ROW = 3;
inline constexpr std::uint16_t RECORD_SEQUENCE = 4;  // 2 registers
inline constexpr std::uint16_t RECORD_SECONDS = 6;   // 2 registers, Unix time
inline constexpr std::uint16_t RECORD_MILLISECONDS = 8;
inline constexpr std::uint16_t RECORD_FIRST_FIELD = 9;  // the record's fields from here
inline constexpr std::uint16_t LEVEL = 9;
inline constexpr std::uint16_t HIT_VECTOR = 10;
inline constexpr std::uint16_t FREQ = 11;
inline constexpr std::uint16_t AMPL = 12;
inline constexpr std::uint16_t AREA = 13;
inline constexpr std::uint16_t VLEN = 14;
inline constexpr std::uint16_t GROUP = 15;
inline constexpr std::uint16_t RESULT = 16;
inline constexpr std::uint16_t OUTPUTS = 17;
inline constexpr std::uint16_t POWER = 18;
inline constexpr std::uint16_t EXPT = 19;
inline constexpr std::uint16_t RESULTS = 20;    // 5 registers
inline constexpr std::uint16_t POSITIONS = 25;  // 8 registers
inline constexpr std::uint16_t CURRENT_SET = 33;
inline constexpr std::uint16_t SENSOR_FAMILY = 40;  // 8 registers, 16 characters
inline constexpr std::uint16_t SENSOR_FAMILY_REGISTERS = 8;
inline constexpr std::uint16_t SENSOR_FIRMWARE = 48;
inline constexpr std::uint16_t SENSOR_SERIAL = 49;
inline constexpr std::uint16_t SENSOR_HARDWARE_TYPE = 50;
inline constexpr std::uint16_t INPUT_REGISTERS = 51;

// Bits of STATUS.
inline constexpr std::uint16_t STATUS_LINE_UP = 1U << 0;
inline constexpr std::uint16_t STATUS_LOOP_RUNNING = 1U << 1;
inline constexpr std::uint16_t STATUS_SENSOR_IDENTIFIED = 1U << 2;
inline constexpr std::uint16_t STATUS_LAST_REQUEST_FAILED = 1U << 3;

// Discrete inputs (function 02).
inline constexpr std::uint16_t OUT1 = 0;
inline constexpr std::uint16_t OUT2 = 1;
inline constexpr std::uint16_t NEW_RECORD = 2;  // changes with every record
inline constexpr std::uint16_t DISCRETE_INPUTS = 3;

// Holding registers (functions 03, 06, 16, 23): the command mailbox. Writing
// a sequence number other than the last one hands over the command in the
// registers before it; the program writes back the sequence number it
// finished and how it ended.
inline constexpr std::uint16_t COMMAND = 0;  // LoopCommandKind
inline constexpr std::uint16_t COMMAND_ARGUMENT = 1;
inline constexpr std::uint16_t COMMAND_SET = 2;
inline constexpr std::uint16_t COMMAND_SEQUENCE = 3;
inline constexpr std::uint16_t FINISHED_SEQUENCE = 4;  // read only
inline constexpr std::uint16_t COMMAND_RESULT = 5;     // LoopCommandResult, read only
inline constexpr std::uint16_t WRITABLE_HOLDING_REGISTERS = 4;
inline constexpr std::uint16_t HOLDING_REGISTERS = 6;

enum class Table : std::uint8_t { InputRegister, DiscreteInput, HoldingRegister };

// One line of the register table.
struct Entry {
  Table table;
  std::uint16_t address;
  std::uint16_t count;     // registers (or bits) it takes
  std::string_view type;   // uint16, int16, uint32, bit, text
  std::string_view scale;  // unit or scale of the value, empty for none
  std::string_view name;   // a short name for PLC tags
  std::string_view meaning;
};

// Every register and bit, in the order of the tables.
std::span<const Entry> RegisterTable();
// The table as the CSV file PLC tools import: a header line, then a line an entry.
std::string RegisterTableCsv();

// Input registers of a record: its number, time and fields.
void WriteRecord(std::span<std::uint16_t, INPUT_REGISTERS> registers, const RecordEvent& event);
// Discrete inputs of a record.
void WriteRecordBits(std::span<std::uint8_t, DISCRETE_INPUTS> bits, const RecordEvent& event);
// A 32-bit value into two registers, high word first.
void WriteUint32(std::span<std::uint16_t> registers, std::uint16_t address, std::uint32_t value);
// Text into `count` registers, two characters each, the first in the high byte.
void WriteText(std::span<std::uint16_t> registers, std::uint16_t address, std::uint16_t count,
               std::string_view text);

}  // namespace modbus_map
