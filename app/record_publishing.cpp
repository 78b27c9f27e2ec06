/*
 * Keeps one MQTT publisher for the window's loops and connects it to their records. A
 * PublishedLoop first has StartRecordPublishing compare the connection page and the identified
 * sensor with what the publisher was built for, then adds the sink to WindowRecords for its own
 * lifetime. Between loops the publisher stays alive without receiving records from here. End takes
 * it down, with no drain time on a change and a short one at shut-down.
 */
#include "app/record_publishing.h"

#include <memory>
#include <optional>
#include <string>

#include "app/display_sink.h"
#include "app/status_line.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "publish/mqtt_publisher.h"
#include "publish/mqtt_record_sink.h"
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
  // Declared after publisher so that it is destroyed first, as it refers to the publisher.
  std::optional<MqttRecordSink> sink;  // over publisher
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
  // An empty field leaves the default prefix of BrokerSettings in place; the check below covers
  // either one.
  if (!prefix.empty()) settings.prefix = prefix;
  if (const std::string problem = TopicPrefixProblem(settings.prefix); !problem.empty()) {
    AppendConnLog("MQTT: no records published: the topic prefix is refused: " + problem);
    return std::nullopt;
  }
  settings.qos = qos == 1 ? 1 : 0;
  return settings;
}

SensorStatus IdentifiedSensor() {
  SensorStatus sensor;
  sensor.serialNumber = SerialNumber(hwinfo.serial);
  sensor.firmware = hwinfo.firmware;
  // With no matching family the field keeps its default, and publishing goes on.
  const SensorFamily* family = FindSensorFamily(szFirmwareVersion.view());
  if (family != nullptr) sensor.family = std::string(family->name);
  sensor.connection = LineName();
  return sensor;
}

void Tell(const std::string& line) {
  AppendConnLog("MQTT: " + line);
}

void TellNews(MqttPublisher& publisher) {
  for (const std::string& line : publisher.TakeNews()) Tell(line);
}

void End(double drainSeconds) {
  Publishing& p = Current();
  if (!p.publisher) return;
  // The order matters: the sink leaves the window's records before it is destroyed, and it is
  // destroyed before the publisher it writes to.
  if (p.sink) WindowRecords().Remove(*p.sink);
  p.sink.reset();
  const PublishingEnd end = p.publisher->Finish(drainSeconds);
  // Read after Finish, so that news from the closing itself still reaches the log before the
  // publisher goes.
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
  // Empty settings do not equal p.settings, so switching the option off falls through to End. An
  // unchanged page and sensor keep the publisher together with its queue.
  if (p.publisher && settings == p.settings && sensor == p.sensor) return;
  End(0.0);
  if (!settings) return;
  p.settings = *settings;
  p.sensor = sensor;
  p.publisher = std::make_unique<MqttPublisher>(p.settings, p.sensor);
  if (const std::string problem = p.publisher->Start(); !problem.empty()) {
    AppendConnLog("MQTT: no records published: " + problem);
    // Without a publisher the next loop start tries again, and with no sink made the present loop
    // runs unpublished.
    p.publisher.reset();
    return;
  }
  p.sink.emplace(*p.publisher, p.sensor.serialNumber, Tell);
  AppendConnLog("MQTT: publishing the records to " + BrokerName(p.settings) + " under " +
                RecordTopic(p.settings.prefix, p.sensor.serialNumber));
}

PublishedLoop::PublishedLoop() {
  StartRecordPublishing();
  if (Current().sink) WindowRecords().Add(*Current().sink);
}

PublishedLoop::~PublishedLoop() {
  // Looks the sink up again instead of remembering it: if End ran during the loop, the sink was
  // already removed there.
  if (Current().sink) WindowRecords().Remove(*Current().sink);
}

void StopRecordPublishing() {
  End(kDrainAtEndSeconds);
}
