#include "publish/broker_settings.h"

std::string RecordTopic(const std::string& prefix, std::int64_t serialNumber) {
  return prefix + "/" + std::to_string(serialNumber) + "/record";
}

std::string StatusTopic(const std::string& prefix, std::int64_t serialNumber) {
  return prefix + "/" + std::to_string(serialNumber) + "/status";
}

std::string BrokerName(const BrokerSettings& settings) {
  return "MQTT broker " + settings.host + " port " + std::to_string(settings.port);
}
