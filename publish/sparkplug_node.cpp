/*
 * Gives queued records their Sparkplug topics and sequence numbers, and makes the births and
 * deaths around them. Data, DeviceLost and DeviceBack make what goes into the publisher's queue;
 * Record later turns each queued entry into a message and draws its number from NextSeq. Will must
 * run before the Births and Goodbye of the same connection, as both use the bdSeq_ it sets.
 * newest_ crosses between the two sides under newestMutex_, while seq_, bdSeq_ and deviceBorn_
 * have no lock and must stay on the publisher's side.
 */
#include "publish/sparkplug_node.h"

#include <chrono>
#include <utility>

#include "publish/mqtt_publisher.h"
#include "sensor/serial_number.h"

namespace {

// bdSeq and seq both count 0 to 255 and start again.
constexpr std::uint64_t kSequenceSpan = 256;
// The death certificate must reach every host.
constexpr int kDeathQos = 1;
// The device's death and birth as they wait in the queue: an empty payload
// and one byte that starts no data message (those start with field 1, 0x08).
const std::string kDeviceDeathMark;
const std::string kDeviceBirthMark(1, '\x01');

}  // namespace

SparkplugSensor SparkplugSensorOf(const Identity& identity, const std::string& connection) {
  SparkplugSensor sensor;
  sensor.serialNumber = SerialNumber(identity.hardware.info.serial);
  sensor.family = identity.family != nullptr ? std::string(identity.family->name) : std::string();
  sensor.firmware = identity.hardware.info.firmware;
  sensor.version = identity.version.display;
  sensor.connection = connection;
  sensor.pixels = identity.pixels;
  sensor.adcMax = identity.hardware.info.adcMax;
  sensor.board = identity.hardware.info.board;
  return sensor;
}

// The members are set in the order the header declares them: the ids read the serial number before
// sensor is moved away, and the topics need the ids already built.
SparkplugNode::SparkplugNode(const SparkplugIds& ids, SparkplugSensor sensor, int qos)
    : group_(ids.group),
      node_(SparkplugNodeId(ids, sensor.serialNumber)),
      device_(SparkplugDeviceId(sensor.serialNumber)),
      sensor_(std::move(sensor)),
      qos_(qos),
      nbirth_(SparkplugTopic(group_, "NBIRTH", node_)),
      ndeath_(SparkplugTopic(group_, "NDEATH", node_)),
      ncmd_(SparkplugTopic(group_, "NCMD", node_)),
      dbirth_(SparkplugTopic(group_, "DBIRTH", node_, device_)),
      ddeath_(SparkplugTopic(group_, "DDEATH", node_, device_)),
      ddata_(SparkplugTopic(group_, "DDATA", node_, device_)) {}

std::string SparkplugNode::Data(const EvaluationRecord& record, std::uint64_t number,
                                RecordTime arrival) {
  SparkplugSample sample{record, number, arrival};
  std::string body = DeviceDataBody(sample);
  // The encoding above runs without the lock, which covers just the copy.
  const std::lock_guard lock(newestMutex_);
  newest_ = sample;
  return body;
}

void SparkplugNode::Publish(MqttPublisher& publisher, const EvaluationRecord& record,
                            std::uint64_t number, RecordTime arrival) {
  publisher.Publish(Data(record, number, arrival));
}

void SparkplugNode::DeviceLost(MqttPublisher& publisher) {
  {
    // A later birth has no current record to show until one comes.
    const std::lock_guard lock(newestMutex_);
    newest_.reset();
  }
  publisher.Publish(kDeviceDeathMark);
}

void SparkplugNode::DeviceBack(MqttPublisher& publisher) {
  publisher.Publish(kDeviceBirthMark);
}

std::uint64_t SparkplugNode::NextSeq() {
  const std::uint64_t seq = seq_;
  seq_ = (seq_ + 1) % kSequenceSpan;
  return seq;
}

ShapedMessage SparkplugNode::Will() {
  // Kept in bdSeq_ so that a rebirth on this connection repeats the will's number instead of
  // taking a new one.
  bdSeq_ = nextBdSeq_;
  nextBdSeq_ = (nextBdSeq_ + 1) % kSequenceSpan;
  return {ndeath_, NodeDeathPayload(bdSeq_, std::nullopt), kDeathQos, false};
}

std::vector<ShapedMessage> SparkplugNode::Births() {
  const RecordTime now = std::chrono::system_clock::now();
  std::optional<SparkplugSample> newest;
  {
    const std::lock_guard lock(newestMutex_);
    newest = newest_;
  }
  seq_ = 0;
  std::vector<ShapedMessage> births;
  // NodeBirthPayload writes its 0 itself; this call uses that number up, so the device's birth
  // gets 1.
  NextSeq();
  births.push_back({nbirth_, NodeBirthPayload(bdSeq_, now), qos_, false});
  if (deviceBorn_) {
    births.push_back({dbirth_, DeviceBirthPayload(sensor_, newest, NextSeq(), now), qos_, false});
  }
  return births;
}

ShapedMessage SparkplugNode::Record(const std::string& queued, bool historical) {
  if (queued == kDeviceDeathMark) {
    // Changed when the mark leaves the queue, not when the line is lost, so births sent in between
    // still include the device.
    deviceBorn_ = false;
    return {ddeath_, DeviceDeathPayload(NextSeq(), std::chrono::system_clock::now()), qos_, false};
  }
  if (queued == kDeviceBirthMark) {
    deviceBorn_ = true;
    // Copied out so that encoding the birth does not hold up Data.
    std::optional<SparkplugSample> newest;
    {
      const std::lock_guard lock(newestMutex_);
      newest = newest_;
    }
    return {dbirth_,
            DeviceBirthPayload(sensor_, newest, NextSeq(), std::chrono::system_clock::now()), qos_,
            false};
  }
  return {ddata_, Sequenced(queued, NextSeq(), historical), qos_, false};
}

// The same bdSeq as the will, but with a time, as the moment is known here.
std::vector<ShapedMessage> SparkplugNode::Goodbye() {
  return {{ndeath_, NodeDeathPayload(bdSeq_, std::chrono::system_clock::now()), kDeathQos, false}};
}

std::vector<std::string> SparkplugNode::Subscriptions() {
  return {ncmd_};
}

bool SparkplugNode::Command(const std::string& topic, const std::string& payload) {
  return topic == ncmd_ && AsksForRebirth(payload);
}
