#pragma once
// Everything the simulated sensor remembers: who it is (family, firmware,
// serial number, board), its parameter sets and teach tables in RAM and
// EEPROM, the stored spectra, the external flash, the video thresholds and the
// serial line's baud rate.

#include <array>
#include <cstdint>
#include <string>

#include "sim/frames.h"
#include "sim/records.h"

namespace sim {

inline constexpr std::uint32_t kIdentification = 613571;
inline constexpr std::uint16_t kHwDumpRelease = 0xA55A;
inline constexpr std::uint16_t kFlashBase = 0x1000;
inline constexpr std::size_t kFlashSize = 0x1000;
inline constexpr std::size_t kFlashPage = 0x100;
inline constexpr std::size_t kSpectrumLines = 128;
inline constexpr std::size_t kSpectrumSlots = 11;  // 0-4 set 0, 5-9 set 1, 10 never filled
inline constexpr int kDefaultBaudIndex = 4;

struct Identity {
  std::string family = "VELMAR-PX3";
  std::string version_text;  // when not empty, sent instead of the composed text
  int version_size = 72;     // data bytes of the version reply
  int firmware = 205;
  int serial = 1234;
  std::uint32_t identification = kIdentification;
  std::uint32_t board = 711402;  // hardware type 3
  int pixels = 1024;
  int adc_max = 4095;
};

struct SensorState {
  Identity id;
  std::array<ParamSet, 2> ram_sets{};
  std::array<ParamSet, 2> ee_sets{};
  std::array<TeachTable, 2> ram_tables{};
  std::array<TeachTable, 2> ee_tables{};
  std::array<std::array<std::uint16_t, kSpectrumLines>, kSpectrumSlots> stored_spectra{};
  std::array<std::uint8_t, kFlashSize> flash{};
  std::uint16_t vthd_ram = 0;
  std::uint16_t vthd_ee = 0;
  int baud_index = kDefaultBaudIndex;
  std::uint16_t frame_counter = 0;
};

SensorState DefaultSensorState(const Identity& id = {});

// The version text as sent: family, "." and the firmware number as V2.05, build text.
std::string VersionText(const Identity& id);
Bytes VersionData(const Identity& id);
HardwareRecord MakeHardwareRecord(const Identity& id);
// The 512-byte hardware data block.
Bytes HardwareDump(const Identity& id);

// Board number for a hardware type 0 to 3; -1 for any other type.
std::int64_t BoardForHardwareType(int type);
// Baud rate of an index 0 to 4; 0 for any other index.
int BaudRate(int index);

}  // namespace sim
