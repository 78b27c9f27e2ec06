/*
 * Carries four MQTT values between the connection page's controls and the settings store, in both
 * directions. The controls are the only place the values live here, so reading must come after the
 * page is loaded and writing takes whatever it shows then.
 */
#include "files/settings_mqtt.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kMqtt = "MQTT";
constexpr std::string_view kPublish = "Publish";
constexpr std::string_view kBroker = "Broker";
constexpr std::string_view kPrefix = "Topic prefix";
constexpr std::string_view kQos = "QoS";
constexpr std::size_t kTextBuffer = 1024;
// Only compared against when saving; reading never sets it, so it has to match the page's own
// start text.
constexpr std::string_view kStartPrefix = "velmar";

}  // namespace

void ReadMqttSettings(const IniText& store) {
  std::int32_t publish = 0;
  const bool on = Ini_GetInt(store, kMqtt, kPublish, &publish) > 0 && publish == 1;
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, on ? 1 : 0);
  std::string text;
  if (Ini_GetStringIntoBuffer(store, kMqtt, kBroker, &text, kTextBuffer) > 0) {
    SetCtrlVal(pConn, CONN_STRINGmqttBroker, text);
  }
  // An empty prefix is passed over, so the page keeps the one it has.
  if (Ini_GetStringIntoBuffer(store, kMqtt, kPrefix, &text, kTextBuffer) > 0 && !text.empty()) {
    SetCtrlVal(pConn, CONN_STRINGmqttPrefix, text);
  }
  std::int32_t qos = 0;
  // Any other number, such as 2, leaves the ring as it was.
  if (Ini_GetInt(store, kMqtt, kQos, &qos) > 0 && (qos == 0 || qos == 1)) {
    SetCtrlVal(pConn, CONN_RINGmqttQos, qos);
  }
}

void PutMqttSettings(const IniText& store) {
  int publish = 0;
  GetCtrlVal(pConn, CONN_CHECKpublishMqtt, publish);
  int qos = 0;
  GetCtrlVal(pConn, CONN_RINGmqttQos, qos);
  std::string broker;
  std::string prefix;
  GetCtrlVal(pConn, CONN_STRINGmqttBroker, broker);
  GetCtrlVal(pConn, CONN_STRINGmqttPrefix, prefix);
  // One changed value is enough to write all four keys: QoS 1 alone also stores publish 0, the
  // empty broker and the prefix.
  if (publish == 0 && qos == 0 && broker.empty() && (prefix.empty() || prefix == kStartPrefix)) {
    return;
  }
  Ini_PutInt(store, kMqtt, kPublish, publish != 0 ? 1 : 0);
  Ini_PutString(store, kMqtt, kBroker, broker);
  Ini_PutString(store, kMqtt, kPrefix, prefix);
  Ini_PutInt(store, kMqtt, kQos, qos == 1 ? 1 : 0);
}
