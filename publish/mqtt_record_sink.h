#pragma once
// The MQTT publisher as a record sink: each record's payload goes into the
// publisher's queue, which its own thread hands to the broker, so the loop
// never waits for the broker. What the publisher has to tell (the link lost
// and back, records dropped, a publish refused) goes to `tell`, a line each.

#include <cstdint>
#include <functional>
#include <string>

#include "publish/mqtt_publisher.h"
#include "sensor/record_sink.h"

class MqttRecordSink : public RecordSink {
 public:
  using Tell = std::function<void(const std::string&)>;

  // The publisher is not owned and must outlive the sink.
  MqttRecordSink(MqttPublisher& publisher, std::uint16_t serialNumber, Tell tell);

  // The payload carries the record's arrival as its "time".
  void OnRecord(const RecordEvent& event) override;

 private:
  MqttPublisher& publisher_;
  std::uint16_t serialNumber_;
  Tell tell_;
};
