#pragma once
// The sensor's parameters as one value: both parameter sets, both teach
// tables, and where they came from. Both front ends read it from the sensor
// or a parameter file, compare two of them, and send or write one; the
// window's globals (pset0, ttable0, ...) are its working copy.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/parameter_set.h"
#include "model/teach_table.h"

// Where a value was read: the sensor's RAM or EEPROM, or a parameter file.
enum class ParameterMemory : std::uint8_t { Ram, Eeprom, File };

// "RAM", "EEPROM", "FILE".
std::string_view ParameterMemoryName(ParameterMemory memory);
// The memory of a name ParameterMemoryName gives, letter case ignored.
std::optional<ParameterMemory> ParameterMemoryNamed(std::string_view name);

struct ParameterSource {
  std::string serial;  // the sensor's serial number as shown; empty: not known
  std::string family;  // the sensor's family ("VELMAR-..."); empty: not known
  ParameterMemory memory = ParameterMemory::Ram;
  std::string path;  // the parameter file, for memory File
  // Read from a parameter file that carries only the words every parameter
  // file does (no Aux-Flag, Structure-Group, VLEN, GROUP, rows 21..30): those
  // words of the value are not the file's and are left out of a comparison.
  bool fileWordsOnly = false;
  // For a file that says so: the sensor's memory its sets were read from.
  std::optional<ParameterMemory> filedFrom;
  // When the value was read from the sensor (for a file that carries it, when
  // the sensor was read for it); the epoch where not known.
  std::chrono::system_clock::time_point time{};

  friend bool operator==(const ParameterSource&, const ParameterSource&) = default;
};

struct SensorParameters {
  std::array<ParameterSet, 2> sets{};
  std::array<TeachTable, 2> tables{};
  ParameterSource source;

  // Set or table 0 or 1 (any other number counts as 1).
  ParameterSet& set(std::uint16_t n) { return sets[n == 0 ? 0 : 1]; }
  const ParameterSet& set(std::uint16_t n) const { return sets[n == 0 ? 0 : 1]; }
  TeachTable& table(std::uint16_t n) { return tables[n == 0 ? 0 : 1]; }
  const TeachTable& table(std::uint16_t n) const { return tables[n == 0 ? 0 : 1]; }

  // The same sets and tables, wherever they came from.
  [[nodiscard]] bool sameContent(const SensorParameters& other) const {
    return sets == other.sets && tables == other.tables;
  }
  friend bool operator==(const SensorParameters&, const SensorParameters&) = default;
};

// Both sets and tables as the program starts with them.
SensorParameters DefaultSensorParameters();

// A time as "2027-01-03T11:36:46Z" (UTC, whole seconds), and back; nothing
// for a text of another form.
std::string ParameterTimeText(std::chrono::system_clock::time_point time);
std::optional<std::chrono::system_clock::time_point> ParameterTimeFromText(std::string_view text);
