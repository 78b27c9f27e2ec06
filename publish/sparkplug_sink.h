#pragma once
// The Sparkplug B node as a sink of the record path: each record handed on
// goes to the publisher as the device's data, numbered as the path numbers it.

#include "publish/mqtt_publisher.h"
#include "publish/sparkplug_node.h"
#include "sensor/record_sink.h"

class SparkplugRecordSink : public RecordSink {
 public:
  // Neither is owned; both outlive the sink.
  SparkplugRecordSink(SparkplugNode& node, MqttPublisher& publisher)
      : node_(node), publisher_(publisher) {}

  void OnRecord(const RecordEvent& event) override {
    node_.Publish(publisher_, event.record, event.sequence, event.arrival);
  }

 private:
  SparkplugNode& node_;
  MqttPublisher& publisher_;
};
