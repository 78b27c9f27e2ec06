#pragma once
// This program as a Sparkplug B edge node with the sensor as its one device,
// the shape a publisher gives its messages with run --sparkplug.
//
// Every connection to the broker opens with the node's birth (sequence
// number 0) and the device's birth (1); each record then goes as the
// device's data, the sequence number one more each time and 0 after 255.
// Before each connect the node's death certificate is set as the last will
// with the bdSeq of that connection (0 for the first, one more for each
// connect after, 0 after 255), the same bdSeq as that connection's births;
// a clean end sends it itself. A node command with "Node Control/Rebirth"
// true is answered with both births again, the sequence starting at 0.
//
// A record sent on a later connection than the one it arrived during, or
// that arrived while there was none, goes with every metric marked
// historical.
//
// The device dies with the line to the sensor and is born again when the
// sensor is back (DeviceLost, DeviceBack): its death certificate and its new
// birth wait in the publisher's queue among the records, as two marks no
// data message can be (a data message always begins with its time), so they
// go in their place in the sequence. While the device is dead, a new
// connection opens with the node's birth alone.
//
// Data are encoded on the caller's thread (Data); sequence numbers are given
// as they leave, on the publisher's.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "publish/publisher_shape.h"
#include "publish/sparkplug_payload.h"
#include "publish/sparkplug_topics.h"
#include "sensor/identify.h"

class MqttPublisher;

class SparkplugNode : public PublisherShape {
 public:
  // qos: of the births and the data; the death certificate always goes at QoS 1.
  SparkplugNode(const SparkplugIds& ids, SparkplugSensor sensor, int qos);

  // The data message of a record, to hand to the publisher; the record is
  // kept as the newest for the next device birth.
  std::string Data(const EvaluationRecord& record, std::uint64_t number, RecordTime arrival);
  // The same, handed to the publisher.
  void Publish(MqttPublisher& publisher, const EvaluationRecord& record, std::uint64_t number,
               RecordTime arrival);
  // The line to the sensor lost, and back: the device's death and birth queued.
  void DeviceLost(MqttPublisher& publisher);
  void DeviceBack(MqttPublisher& publisher);

  ShapedMessage Will() override;
  std::vector<ShapedMessage> Births() override;
  ShapedMessage Record(const std::string& queued, bool historical) override;
  std::vector<ShapedMessage> Goodbye() override;
  std::vector<std::string> Subscriptions() override;
  bool Command(const std::string& topic, const std::string& payload) override;
  [[nodiscard]] std::string RecordTopic() const override { return ddata_; }
  [[nodiscard]] std::string StatusTopic() const override { return nbirth_; }

  [[nodiscard]] const std::string& nodeId() const { return node_; }
  [[nodiscard]] const std::string& deviceId() const { return device_; }

 private:
  std::uint64_t NextSeq();

  std::string group_;
  std::string node_;
  std::string device_;
  SparkplugSensor sensor_;
  int qos_;
  std::string nbirth_, ndeath_, ncmd_, dbirth_, ddeath_, ddata_;
  std::uint64_t nextBdSeq_ = 0;
  std::uint64_t bdSeq_ = 0;
  std::uint64_t seq_ = 0;
  bool deviceBorn_ = true;  // as far as sent
  std::mutex newestMutex_;  // Data's thread against the publisher's
  std::optional<SparkplugSample> newest_;
};

// The sensor of an identified identity on the line named `connection`.
SparkplugSensor SparkplugSensorOf(const Identity& identity, const std::string& connection);
