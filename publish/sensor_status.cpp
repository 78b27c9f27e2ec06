/*
 * Copies what identification found into a plain status, which StatusPayload turns into JSON
 * together with the values that change between messages: online, dropped and time.
 */
#include "publish/sensor_status.h"

#include "publish/json_text.h"

SensorStatus SensorStatusOf(const Identity& identity, const std::string& connection) {
  SensorStatus status;
  status.serialNumber = identity.hardware.info.serial;
  // An identity may come without a family; the status then holds an empty string, and "family" is
  // still sent.
  status.family = identity.family != nullptr ? std::string(identity.family->name) : std::string();
  status.firmware = identity.hardware.info.firmware;
  status.connection = connection;
  return status;
}

std::string StatusPayload(const SensorStatus& sensor, bool online, std::uint64_t dropped,
                          RecordTime time) {
  JsonObject json;
  json.AddBool("online", online)
      .Add("serial_number", sensor.serialNumber)
      .Add("family", sensor.family)
      .Add("firmware", sensor.firmware)
      .Add("connection", sensor.connection)
      .Add("dropped", static_cast<std::int64_t>(dropped))
      .Add("time", MillisecondTime(time));
  return json.Text();
}
