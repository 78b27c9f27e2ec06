/*
 * Builds each record's JSON payload, queues it on the publisher, then passes the publisher's
 * waiting news to the callback, if one is set.
 */
#include "publish/mqtt_record_sink.h"

#include <utility>

#include "publish/record_json.h"

MqttRecordSink::MqttRecordSink(MqttPublisher& publisher, std::uint16_t serialNumber, Tell tell)
    : publisher_(publisher), serialNumber_(serialNumber), tell_(std::move(tell)) {}

void MqttRecordSink::OnRecord(const RecordEvent& event) {
  publisher_.Publish(RecordPayload(event.record, serialNumber_, event.arrival));
  for (const std::string& line : publisher_.TakeNews()) {
    if (tell_) tell_(line);
  }
}
