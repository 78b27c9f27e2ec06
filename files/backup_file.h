#pragma once
// A sensor's backup: who the sensor is and both of its memories' parameter
// sets and teach tables, every word of them, in one file in the program's INI
// text format. The file is a parameter file of the sensor's RAM in the whole
// form, which the window's GET from FILE, send and the comparisons read as
// any parameter file; a section BACKUP before it names the sensor, and the
// EEPROM's sections follow it under the same names with "EEPROM " in front
// ([EEPROM PSET0], [EEPROM TEACH-VECTOR-SET1 30], [EEPROM SOURCE]).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "model/sensor_parameters.h"
#include "sensor/sensor_fit.h"

struct BackupIdentity {
  SensorKind kind;
  std::string version;  // the version's display form
  std::int16_t firmware = 0;
  std::uint32_t identification = 0;
  std::uint32_t board = 0;
  std::string connection;  // the line it was read over: "TCP 10.0.0.7 port 5000"
  std::chrono::system_clock::time_point time{};  // when it was read

  friend bool operator==(const BackupIdentity&, const BackupIdentity&) = default;
};

struct SensorBackup {
  BackupIdentity identity;
  SensorParameters ram;
  SensorParameters eeprom;
};

// The file a sensor's backup goes to in a folder: "1234.ini".
std::string BackupFileName(std::uint16_t serialNumber);

// Writes the whole file, crash-safe. 0, or a negative errno value (an
// earlier file of that name then stays as it was).
int WriteBackupFile(const std::string& path, const SensorBackup& backup);

// Reads the file whole: nothing, or why it was refused, in one line that
// names the file (a file that cannot be read, no section BACKUP or one that
// lacks a key, either memory refused as a parameter file would be).
std::optional<std::string> ReadBackupFile(const std::string& path, SensorBackup& backup);
