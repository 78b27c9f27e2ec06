/*
 * Gathers what a status says about the sensor from its identity, then writes it with the counters
 * and times of a report into one JSON object.
 */
#include "publish/sensor_status.h"

#include "publish/json_text.h"
#include "sensor/serial_number.h"

SensorStatus SensorStatusOf(const Identity& identity, const std::string& connection) {
  SensorStatus status;
  status.serialNumber = SerialNumber(identity.hardware.info.serial);
  // A sensor refused before its family was known has no family; it gets an empty name.
  status.family = identity.family != nullptr ? std::string(identity.family->name) : std::string();
  status.firmware = identity.hardware.info.firmware;
  status.connection = connection;
  return status;
}

std::string StatusPayload(const SensorStatus& sensor, const StatusReport& report) {
  JsonObject json;
  json.AddBool("online", report.online)
      .Add("serial_number", std::int64_t{sensor.serialNumber})
      .Add("family", sensor.family)
      .Add("firmware", sensor.firmware)
      .Add("connection", sensor.connection)
      .Add("dropped", static_cast<std::int64_t>(report.dropped))
      .Add("refused", static_cast<std::int64_t>(report.refused))
      .Add("connected_at", MillisecondTime(report.connectedAt));
  // An unset time leaves the key out altogether.
  if (report.sent) json.Add("time", MillisecondTime(*report.sent));
  return json.Text();
}
