/*
 * Reduces an identified sensor to the few values that tell it apart, then compares two such
 * summaries and puts each difference into words. The chosen check selects which values are
 * compared, and an empty result means that they fit.
 */
#include "sensor/sensor_fit.h"

#include <type_traits>
#include <vector>

#include "sensor/serial_number.h"

SensorKind KindOf(const Identity& identity) {
  SensorKind kind;
  kind.serial = SerialNumber(identity.hardware.info.serial);
  // Without a known family the name stays empty, which Differ writes as "none"; two unknown
  // families compare as equal.
  if (identity.family != nullptr) kind.family = std::string(identity.family->name);
  kind.hardwareType = identity.limits.hwType;
  kind.pixels = identity.pixels;
  return kind;
}

namespace {

template <typename T>
void Differ(std::vector<std::string>& out, const char* what, const T& saved, const T& sensor) {
  if (saved == sensor) return;
  const auto text = [](const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      return v.empty() ? std::string("none") : v;
    } else {
      return std::to_string(v);
    }
  };
  // Pixel counts of 256 and 128 give "pixel count 256 in the backup, 128 in this sensor".
  out.push_back(std::string(what) + " " + text(saved) + " in the backup, " + text(sensor) +
                " in this sensor");
}

}  // namespace

std::string FitRefusal(const SensorKind& saved, const SensorKind& sensor, FitCheck check) {
  std::vector<std::string> differences;
  switch (check) {
    case FitCheck::None:
      return {};
    case FitCheck::Identical:
      Differ(differences, "serial number", saved.serial, sensor.serial);
      break;
    case FitCheck::Type:
      Differ(differences, "family", saved.family, sensor.family);
      Differ(differences, "hardware type", saved.hardwareType, sensor.hardwareType);
      Differ(differences, "pixel count", saved.pixels, sensor.pixels);
      break;
  }
  std::string text;
  // The comma goes in only once text is there, so a single difference stands alone.
  for (const std::string& d : differences) text += (text.empty() ? "" : ", ") + d;
  return text;
}
