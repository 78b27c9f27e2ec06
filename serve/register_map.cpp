/*
 * Holds the description of the served registers and the functions that fill them. The table and
 * the writers use the same address constants, so the published description and the image agree on
 * where a value lies. RegisterTable and RegisterTableCsv give the description out, while the Write
 * functions put numbers, text and whole records into arrays the caller owns. Nothing here locks or
 * keeps state between calls; a caller sharing an array between threads must guard it.
 */
#include "serve/register_map.h"

#include <chrono>

namespace modbus_map {
namespace {

using T = Table;

// Count is in registers, or bits for discrete inputs, so a uint32 takes 2. A change to a value's
// width or meaning has to be made here and in the function that writes it, as nothing compares the
// two.
constexpr std::array kTable = {
    Entry{T::InputRegister, STATUS, 1, "uint16", "bits", "status",
          "bit 0 line to the sensor up, bit 1 record loop running, bit 2 sensor identified, "
          "bit 3 the loop's last request failed"},
    Entry{T::InputRegister, FAULTS_COUNTED, 2, "uint32", "", "faults_counted",
          "requests of the record loop that failed since serve started"},
    Entry{T::InputRegister, FAULTS_IN_A_ROW, 1, "uint16", "", "faults_in_a_row",
          "failed requests since the last good record"},
    Entry{T::InputRegister, RECORD_SEQUENCE, 2, "uint32", "", "sequence",
          "number of the latest record: 1, 2, ... (0: none yet); wraps after 4294967295"},
    Entry{T::InputRegister, RECORD_SECONDS, 2, "uint32", "s", "time_s",
          "when the latest record arrived: seconds since 1970-01-01 00:00 UTC"},
    Entry{T::InputRegister, RECORD_MILLISECONDS, 1, "uint16", "ms", "time_ms",
          "the milliseconds of that second, 0 to 999"},
    Entry{T::InputRegister, LEVEL, 1, "uint16", "", "level",
          "the sensor's value at offset 0 of the record (the recorder's third column)"},
    Entry{T::InputRegister, HIT_VECTOR, 1, "uint16", "", "hit_vector",
          "teach vector that matched, from 0 (row 1); 255: none matched"},
    Entry{T::InputRegister, FREQ, 1, "uint16", "0.1 spectrum line", "freq",
          "FREQ, frequency at the maximum amplitude"},
    Entry{T::InputRegister, AMPL, 1, "uint16", "", "ampl", "AMPL, amplitude"},
    Entry{T::InputRegister, AREA, 1, "uint16", "", "area", "AREA, normalised area 1023*A/(A+B)"},
    Entry{T::InputRegister, VLEN, 1, "uint16", "", "vlen", "VLEN, the fourth feature"},
    Entry{T::InputRegister, GROUP, 1, "uint16", "", "group", "structure group of the result"},
    Entry{T::InputRegister, RESULT, 1, "int16", "", "result", "a further result value"},
    Entry{T::InputRegister, OUTPUTS, 1, "uint16", "bits", "out_state",
          "output state: bit 0 OUT1, bit 1 OUT2"},
    Entry{T::InputRegister, POWER, 1, "uint16", "", "power", "LED power now"},
    Entry{T::InputRegister, EXPT, 1, "uint16", "us", "expt", "EXPT, exposure time"},
    Entry{T::InputRegister, RESULTS, 5, "int16", "", "results_1_5", "the five result values"},
    Entry{T::InputRegister, POSITIONS, 8, "int16", "", "positions_1_8",
          "the eight spectrum positions"},
    Entry{T::InputRegister, CURRENT_SET, 1, "uint16", "", "current_set",
          "the parameter set selected as the deciding one (0 or 1)"},
    Entry{T::InputRegister, SENSOR_FAMILY, SENSOR_FAMILY_REGISTERS, "text", "16 characters",
          "sensor_family", "the sensor's family, as its version text names it"},
    Entry{T::InputRegister, SENSOR_FIRMWARE, 1, "int16", "", "sensor_firmware",
          "the sensor's firmware version number"},
    Entry{T::InputRegister, SENSOR_SERIAL, 1, "uint16", "", "sensor_serial",
          "the sensor's serial number"},
    Entry{T::InputRegister, SENSOR_HARDWARE_TYPE, 1, "uint16", "", "sensor_hardware_type",
          "the sensor's hardware type"},
    Entry{T::DiscreteInput, OUT1, 1, "bit", "", "out1", "OUT1 of the latest record"},
    Entry{T::DiscreteInput, OUT2, 1, "bit", "", "out2", "OUT2 of the latest record"},
    Entry{T::DiscreteInput, NEW_RECORD, 1, "bit", "", "new_record",
          "changes with every record (the lowest bit of the sequence number)"},
    Entry{T::HoldingRegister, COMMAND, 1, "uint16", "", "command",
          "command: 1 TEACH, 2 RESET, 3 select the deciding set, 4 RUN, 5 STOP"},
    Entry{T::HoldingRegister, COMMAND_ARGUMENT, 1, "uint16", "", "command_argument",
          "TEACH: the teach-table row, 1 to 21; RESET: the reset code (0 to 4: the stored "
          "spectrum of that vector, 22 or 44: all of set 0 or set 1); select: the set, 0 or 1"},
    Entry{T::HoldingRegister, COMMAND_SET, 1, "uint16", "", "command_set",
          "TEACH and RESET: the parameter set, 0 or 1"},
    Entry{T::HoldingRegister, COMMAND_SEQUENCE, 1, "uint16", "", "command_sequence",
          "write a number other than the last one (with or after the three above) to hand the "
          "command over"},
    Entry{T::HoldingRegister, FINISHED_SEQUENCE, 1, "uint16", "", "finished_sequence",
          "read only: the sequence number of the last command finished"},
    Entry{T::HoldingRegister, COMMAND_RESULT, 1, "uint16", "", "command_result",
          "read only: how it ended: 1 done, 2 failed (the sensor refused or did not answer), "
          "3 refused (unknown command, argument out of range), 4 not now; 0 while one waits"},
};

// The switch has no default, so a compiler that checks switches over enums can point out a table
// kind without a name.
std::string_view TableName(Table table) {
  switch (table) {
    case Table::InputRegister:
      return "input register";
    case Table::DiscreteInput:
      return "discrete input";
    case Table::HoldingRegister:
      return "holding register";
  }
  return "?";
}

// A CSV field, quoted when it holds a separator or a quote.
std::string CsvField(std::string_view text) {
  // For example a,b becomes "a,b", and a quote inside the text is doubled. Line breaks are not
  // looked for, so the table's texts must not contain any.
  if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const Entry> RegisterTable() {
  return kTable;
}

std::string RegisterTableCsv() {
  // These column names must keep the order in which the loop below writes the fields.
  std::string csv = "table,address,count,type,scale,name,meaning\n";
  for (const Entry& e : kTable) {
    csv += CsvField(TableName(e.table)) + ',' + std::to_string(e.address) + ',' +
           std::to_string(e.count) + ',' + CsvField(e.type) + ',' + CsvField(e.scale) + ',' +
           CsvField(e.name) + ',' + CsvField(e.meaning) + '\n';
  }
  return csv;
}

// The high word goes first: 70000 is stored as 1 and 4464, since 1 * 65536 + 4464 = 70000. Both
// address and address + 1 must lie inside the span, which is not checked.
void WriteUint32(std::span<std::uint16_t> registers, std::uint16_t address, std::uint32_t value) {
  registers[address] = static_cast<std::uint16_t>(value >> 16);
  registers[address + 1U] = static_cast<std::uint16_t>(value & 0xFFFFU);
}

// Packs two characters to a register, the first in the high byte: "VE" becomes 0x5645. Longer text
// is cut at 2 * count characters, and shorter text is filled with zeros, so nothing of a longer
// earlier text remains.
void WriteText(std::span<std::uint16_t> registers, std::uint16_t address, std::uint16_t count,
               std::string_view text) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto at = [&text](std::size_t k) {
      // The cast to an unsigned byte keeps a character above 127 from being sign-extended over its
      // neighbour's bits.
      return k < text.size() ? static_cast<std::uint8_t>(text[k]) : std::uint8_t{0};
    };
    registers[address + i] = static_cast<std::uint16_t>((at(2 * i) << 8) | at(2 * i + 1));
  }
}

void WriteRecord(std::span<std::uint16_t, INPUT_REGISTERS> registers, const RecordEvent& event) {
  using std::chrono::duration_cast;
  const auto sinceEpoch =
      duration_cast<std::chrono::milliseconds>(event.arrival.time_since_epoch()).count();
  // Seconds and milliseconds are split from one number so that they name the same instant: 12345
  // ms gives 12 and 345. A clock set before 1970 is shown as 0, as a negative time has no meaning
  // in unsigned registers.
  const auto millis = sinceEpoch >= 0 ? sinceEpoch : 0;
  WriteUint32(registers, RECORD_SEQUENCE, static_cast<std::uint32_t>(event.sequence));
  WriteUint32(registers, RECORD_SECONDS, static_cast<std::uint32_t>(millis / 1000));
  registers[RECORD_MILLISECONDS] = static_cast<std::uint16_t>(millis % 1000);

  const EvaluationRecord& r = event.record;
  // Keeps the bit pattern of signed values: -1 is stored as 65535, and a client reading the
  // register as int16 gets -1 back.
  const auto word = [](auto v) { return static_cast<std::uint16_t>(v); };
  registers[LEVEL] = r.level;
  registers[HIT_VECTOR] = r.hitVector;
  registers[FREQ] = r.freq;
  registers[AMPL] = r.ampl;
  registers[AREA] = r.area;
  registers[VLEN] = r.vlen;
  registers[GROUP] = r.group;
  registers[RESULT] = word(r.result);
  registers[OUTPUTS] = r.outState;
  registers[POWER] = r.power;
  registers[EXPT] = r.expt;
  // The table sets aside five registers for results and eight for positions. If either array grows
  // in the record, its entry and the addresses must grow too, or the loop writes beyond its own
  // registers.
  for (std::size_t i = 0; i < r.results.size(); ++i) registers[RESULTS + i] = word(r.results[i]);
  for (std::size_t i = 0; i < r.positions.size(); ++i) {
    registers[POSITIONS + i] = word(r.positions[i]);
  }
}

// One byte per bit, the form libmodbus keeps discrete inputs in. An output state of 2 gives OUT1 =
// 0 and OUT2 = 1.
void WriteRecordBits(std::span<std::uint8_t, DISCRETE_INPUTS> bits, const RecordEvent& event) {
  bits[OUT1] = (event.record.outState & 1U) != 0 ? 1 : 0;
  bits[OUT2] = (event.record.outState & 2U) != 0 ? 1 : 0;
  // Record 7 gives 1 and record 8 gives 0. A client that polls too slowly and misses one record
  // sees no change, so counting records needs the sequence registers.
  bits[NEW_RECORD] = static_cast<std::uint8_t>(event.sequence & 1U);
}

}  // namespace modbus_map
