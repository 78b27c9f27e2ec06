#pragma once
// The sensor's status as the broker keeps it (retained) under
// "PREFIX/<serial number>/status": a JSON object with "online" (true while
// its records are published, false after a clean end and in the last will
// the broker sends when the program dies or its link to the broker breaks),
// "serial_number", "family", "firmware", "connection" (the line to the
// sensor, "TCP 127.0.0.1 port 5000"), "dropped" (records given up so far
// because the queue was full) and "time" (when it was sent, UTC, to the
// millisecond; the last will carries the time the program connected).

#include <cstdint>
#include <string>

#include "publish/record_json.h"
#include "sensor/identify.h"

struct SensorStatus {
  std::int64_t serialNumber = 0;
  std::string family;
  std::int64_t firmware = 0;
  std::string connection;

  bool operator==(const SensorStatus&) const = default;
};

// The status of an identified sensor on the line named `connection`.
SensorStatus SensorStatusOf(const Identity& identity, const std::string& connection);

std::string StatusPayload(const SensorStatus& sensor, bool online, std::uint64_t dropped,
                          RecordTime time);
