#include "app/record_publishing.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/status_line.h"
#include "link/connection.h"
#include "link/identification.h"
#include "publish/mqtt_publisher.h"
#include "publish/record_json.h"
#include "sensor/serial_number.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// At shut-down the queue gets this long to reach the broker.
constexpr double kDrainAtEndSeconds = 1.0;

struct Publishing {
  std::unique_ptr<MqttPublisher> publisher;
  BrokerSettings settings;
  SensorStatus sensor;
};

Publishing& Current() {
  static Publishing publishing;
  return publishing;
}

// What the connection page asks for; nothing while the option is off or
// the broker cannot be read (that said in the connection log).
std::optional<BrokerSettings> PageSettings() {
  int on = 0;
  GetCtrlVal(pConn, CONN_CHECKpublishMqtt, on);
  if (on == 0) return std::nullopt;
  std::string broker;
  std::string prefix;
  int qos = 0;
  GetCtrlVal(pConn, CONN_STRINGmqttBroker, broker);
  GetCtrlVal(pConn, CONN_STRINGmqttPrefix, prefix);
  GetCtrlVal(pConn, CONN_RINGmqttQos, qos);
  BrokerSettings settings;
  if (!SplitBrokerAddress(broker, settings.host, settings.port)) {
    AppendConnLog("MQTT: no records published: the broker \"" + broker +
                  "\" is no HOST or HOST:PORT");
    return std::nullopt;
  }
  if (!prefix.empty()) settings.prefix = prefix;
  if (const std::string problem = TopicPrefixProblem(settings.prefix); !problem.empty()) {
    AppendConnLog("MQTT: no records published: the topic prefix is refused: " + problem);
    return std::nullopt;
  }
  settings.qos = qos == 1 ? 1 : 0;
  return settings;
}

std::string LineName() {
  if (comtype == COMTYPE_TCP) {
    return "TCP " + std::string(szIPhostName.view()) + " port " + std::to_string(tcp_port);
  }
  return "serial port " + std::to_string(rs232port);
}

SensorStatus IdentifiedSensor() {
  SensorStatus sensor;
  sensor.serialNumber = SerialNumber(hwinfo.serial);
  sensor.firmware = hwinfo.firmware;
  const SensorFamily* family = FindSensorFamily(szFirmwareVersion.view());
  if (family != nullptr) sensor.family = std::string(family->name);
  sensor.connection = LineName();
  return sensor;
}

void TellNews(MqttPublisher& publisher) {
  for (const std::string& line : publisher.TakeNews()) AppendConnLog("MQTT: " + line);
}

void End(double drainSeconds) {
  Publishing& p = Current();
  if (!p.publisher) return;
  const PublishingEnd end = p.publisher->Finish(drainSeconds);
  TellNews(*p.publisher);
  if (end.undelivered > 0) {
    AppendConnLog("MQTT: " + std::to_string(end.undelivered) + " records not delivered to " +
                  BrokerName(p.settings) + " at the end");
  }
  p.publisher.reset();
}

}  // namespace

void StartRecordPublishing() {
  Publishing& p = Current();
  const std::optional<BrokerSettings> settings = PageSettings();
  const SensorStatus sensor = IdentifiedSensor();
  if (p.publisher && settings == p.settings && sensor == p.sensor) return;
  End(0.0);
  if (!settings) return;
  p.settings = *settings;
  p.sensor = sensor;
  p.publisher = std::make_unique<MqttPublisher>(p.settings, p.sensor);
  if (const std::string problem = p.publisher->Start(); !problem.empty()) {
    AppendConnLog("MQTT: no records published: " + problem);
    p.publisher.reset();
    return;
  }
  AppendConnLog("MQTT: publishing the records to " + BrokerName(p.settings) + " under " +
                RecordTopic(p.settings.prefix, p.sensor.serialNumber));
}

void PublishRecord(const EvaluationRecord& record) {
  Publishing& p = Current();
  if (!p.publisher) return;
  p.publisher->Publish(
      RecordPayload(record, p.sensor.serialNumber, std::chrono::system_clock::now()));
  TellNews(*p.publisher);
}

void StopRecordPublishing() {
  End(kDrainAtEndSeconds);
}
