#pragma once
// The Sparkplug B node as a sink of the record path: each record handed on
// goes to the publisher as the device's data, numbered as the path numbers
// it, with its arrival as its time; a loop that lost the line kills the
// device, and the next start of the loop brings it to life again. What the
// publisher has to tell (the link lost and back, records dropped, a publish
// refused) goes to `tell`, a line each.

#include <functional>
#include <string>
#include <utility>

#include "publish/mqtt_publisher.h"
#include "publish/sparkplug_node.h"
#include "sensor/record_sink.h"

class SparkplugRecordSink : public RecordSink {
 public:
  using Tell = std::function<void(const std::string&)>;

  // Neither is owned; both outlive the sink.
  SparkplugRecordSink(SparkplugNode& node, MqttPublisher& publisher, Tell tell = {})
      : node_(node), publisher_(publisher), tell_(std::move(tell)) {}

  void OnRecord(const RecordEvent& event) override {
    node_.Publish(publisher_, event.record, event.sequence, event.arrival);
    for (const std::string& line : publisher_.TakeNews()) {
      if (tell_) tell_(line);
    }
  }

  void OnLoopState(RecordLoop /*loop*/, LoopState state) override {
    if (state == LoopState::LineLost && !lost_) {
      lost_ = true;
      node_.DeviceLost(publisher_);
    } else if (state == LoopState::Started && lost_) {
      lost_ = false;
      node_.DeviceBack(publisher_);
    }
  }

 private:
  SparkplugNode& node_;
  MqttPublisher& publisher_;
  Tell tell_;
  bool lost_ = false;
};
