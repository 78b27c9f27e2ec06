/*
 * Builds the sensor's start state and derives from its Identity what it reports about itself:
 * version text, hardware record and hardware block. It also holds the lookups for board numbers
 * and baud rates. The functions keep no state, so the same identity gives the same bytes each
 * time.
 */
#include "sim/sensor_state.h"

#include <cstdlib>

namespace sim {

SensorState DefaultSensorState(const Identity& id) {
  SensorState s;
  s.id = id;
  s.ram_sets.fill(DefaultParamSet());
  s.ee_sets = s.ram_sets;
  s.ram_tables.fill(DefaultTeachTable());
  s.ee_tables = s.ram_tables;
  s.flash.fill(0xFF);  // erased flash reads as ones
  return s;
}

std::string VersionText(const Identity& id) {
  if (!id.version_text.empty()) {
    return id.version_text;
  }
  // Firmware 205 gives major 2 and minor 5, and the added zero makes that V2.05; 212 gives V2.12.
  const int major = std::abs(id.firmware) / 100;
  const int minor = std::abs(id.firmware) % 100;
  std::string text = id.family + ".V" + std::to_string(major) + "." + (minor < 10 ? "0" : "") +
                     std::to_string(minor) + " build 17 08/Nov/2016 line-scan spectral sensor";
  return text;
}

Bytes VersionData(const Identity& id) {
  const std::string text = VersionText(id);
  Bytes data(text.begin(), text.end());
  // Brings the reply to exactly version_size bytes: a shorter text is filled up with zeros, a
  // longer one is cut off.
  data.resize(static_cast<std::size_t>(id.version_size), 0);
  return data;
}

HardwareRecord MakeHardwareRecord(const Identity& id) {
  HardwareRecord hw;
  hw.identification = id.identification;
  hw.board = id.board;
  hw.serial = static_cast<std::int16_t>(id.serial);
  hw.firmware = static_cast<std::int16_t>(id.firmware);
  hw.revision = 2;
  hw.pixels = static_cast<std::int16_t>(id.pixels);
  hw.clock_hz = 40'000'000;
  hw.adc_max = static_cast<std::uint16_t>(id.adc_max);
  return hw;
}

Bytes HardwareDump(const Identity& id) {
  Bytes dump = ToBytes(MakeHardwareRecord(id));
  // The rest of the block: a per-pixel gain table around 0x4000, fixed per serial number.
  const auto seed = static_cast<unsigned>(id.serial & 0xFFFF);
  // Counts in 16-bit words: the 28-byte record takes words 0 to 13, so the table runs from word 14
  // to 255 and the block ends at 512 bytes.
  for (unsigned i = dump.size() / 2; i < 256; ++i) {
    // Values lie from 0x3F00 to 0x40FF. For serial 1234 and i = 14, 39612 % 512 is 188, which
    // gives 16384 + 188 - 256 = 16316.
    PutU16(dump, static_cast<std::uint16_t>(0x4000 + ((seed * 31 + i * 97) % 512) - 256));
  }
  return dump;
}

// The result is signed and wider than the 32-bit board field, so -1 cannot be mistaken for a board
// number.
std::int64_t BoardForHardwareType(int type) {
  switch (type) {
    case 0:
      return 700001;
    case 1:
      return 712205;
    case 2:
      return 713306;
    case 3:
      return 711402;
    default:
      return -1;
  }
}

int BaudRate(int index) {
  static constexpr std::array<int, 5> kRates = {9600, 19200, 38400, 57600, 115200};
  return index >= 0 && index < 5 ? kRates[static_cast<std::size_t>(index)] : 0;
}

}  // namespace sim
