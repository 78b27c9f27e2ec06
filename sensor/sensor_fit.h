#pragma once
// Whether saved parameters fit the sensor they are about to be written into:
// the same sensor (its serial number), or one of the same kind that replaces
// it (family, hardware type and pixel count), or no question asked. Either
// front end takes the same decision and tells the same reason.

#include <cstdint>
#include <string>

#include "sensor/identify.h"

// What names a sensor and its kind, as identification finds it and as a
// backup keeps it.
struct SensorKind {
  std::uint16_t serial = 0;  // unsigned, as shown
  std::string family;        // "VELMAR-PX3"
  std::uint16_t hardwareType = 0;
  std::int16_t pixels = 0;  // the working pixel count

  friend bool operator==(const SensorKind&, const SensorKind&) = default;
};

SensorKind KindOf(const Identity& identity);

enum class FitCheck : std::uint8_t {
  Identical,  // the same serial number
  Type,       // the same family, hardware type and pixel count
  None,       // not checked
};

// Empty when what was saved from `saved` may go into `sensor` under the
// check; otherwise what differs, in words: "the backup is of sensor serial
// 1234, this is serial 4321".
std::string FitRefusal(const SensorKind& saved, const SensorKind& sensor, FitCheck check);
