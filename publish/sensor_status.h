#pragma once
// The sensor's status as the broker keeps it (retained) under
// "PREFIX/<serial number>/status": a JSON object with "online" (true while
// its records are published, false after a clean end and in the last will
// the broker sends when the program dies or its link to the broker breaks),
// "serial_number", "family", "firmware", "connection" (the line to the
// sensor, "TCP 127.0.0.1 port 5000"), "dropped" (records given up so far
// because the queue was full), "refused" (records the broker refused so
// far), "connected_at" (when this connection to the broker began, the same
// in every status of the connection and in its last will) and "time" (when
// the program sent it, UTC, to the millisecond; the last will has none, as
// the broker sends it at a moment the program cannot know).
//
// The order of two statuses is told by "connected_at", and within one
// connection the one with "online" false is its last word.

#include <cstdint>
#include <optional>
#include <string>

#include "publish/record_json.h"
#include "sensor/identify.h"

struct SensorStatus {
  std::uint16_t serialNumber = 0;
  std::string family;
  std::int64_t firmware = 0;
  std::string connection;

  bool operator==(const SensorStatus&) const = default;
};

// The status of an identified sensor on the line named `connection`.
SensorStatus SensorStatusOf(const Identity& identity, const std::string& connection);

// What one status message tells besides the sensor.
struct StatusReport {
  bool online = false;
  std::uint64_t dropped = 0;
  std::uint64_t refused = 0;
  RecordTime connectedAt{};
  std::optional<RecordTime> sent;  // none in the last will
};

std::string StatusPayload(const SensorStatus& sensor, const StatusReport& report);
