/*
 * Encodes the births, deaths and data of the node and its device as protocol buffers, and reads
 * node commands. AddRecord writes the record's metrics for births and data alike, so an alias
 * announced with its name in a birth means the same metric in the data that follow. A record is
 * encoded in two steps: DeviceDataBody makes a body without a sequence number, and Sequenced adds
 * the number once the message's place in the sequence is known.
 */
#include "publish/sparkplug_payload.h"

#include <array>
#include <span>
#include <vector>

#include "common/program_identity.h"
#include "publish/sparkplug_payload.pb.h"

namespace {

using sparkplug_b::DataType;
using Metric = sparkplug_b::Payload::Metric;

// The record's metrics: its number, then the fields in output order, then
// the result values and the spectrum positions one by one.
constexpr std::uint64_t kRecordNumberAlias = 1;
// Aliases follow the order of RecordMetrics, so a new field moves those of the results and
// positions after it.
constexpr std::uint64_t kFirstFieldAlias = 2;
// The identity's aliases.
enum SensorAlias : std::uint64_t {
  // The record's aliases count up from 2 and must end below 101, or two metrics of a device birth
  // would share one.
  kSerialNumberAlias = 101,
  kFamilyAlias,
  kFirmwareAlias,
  kVersionAlias,
  kConnectionAlias,
  kPixelsAlias,
  kAdcMaxAlias,
  kBoardAlias,
};
constexpr std::uint64_t kProgramAlias = 202;

constexpr const char* kRecordFolder = "Record/";

struct RecordMetric {
  std::string name;
  DataType type;
  std::int64_t value;
};

// The record's metrics with their values, in alias order from kFirstFieldAlias.
std::vector<RecordMetric> RecordMetrics(const EvaluationRecord& record) {
  std::vector<RecordMetric> metrics;
  metrics.reserve(EvaluationFields().size() + RAW_RESULT_VALUES + RAW_SPECTRUM_POSITIONS);
  for (const EvaluationField& f : EvaluationFields()) {
    // Of the words the record names, only "result" is signed.
    const DataType type =
        std::string_view(f.name) == "result" ? sparkplug_b::Int16 : sparkplug_b::UInt16;
    metrics.push_back({kRecordFolder + std::string(f.name), type, f.value(record)});
  }
  for (std::size_t i = 0; i < record.results.size(); ++i) {
    metrics.push_back({kRecordFolder + std::string("results/") + std::to_string(i),
                       sparkplug_b::Int16, record.results[i]});
  }
  for (std::size_t i = 0; i < record.positions.size(); ++i) {
    metrics.push_back({kRecordFolder + std::string("positions/") + std::to_string(i),
                       sparkplug_b::Int16, record.positions[i]});
  }
  return metrics;
}

// Signed values of up to 32 bits go as their two's complement in 32 bits.
void SetInt(Metric& m, std::int64_t value) {
  // -1 goes as 4294967295; an unsigned word such as 65535 stays 65535.
  m.set_int_value(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

// An empty name or an alias of 0 leaves that field out of the metric. The returned metric belongs
// to the payload; the caller still has to set its value.
Metric& Add(sparkplug_b::Payload& payload, const std::string& name, std::uint64_t alias,
            DataType type, std::uint64_t time) {
  Metric& m = *payload.add_metrics();
  if (!name.empty()) m.set_name(name);
  if (alias != 0) m.set_alias(alias);
  m.set_timestamp(time);
  m.set_datatype(static_cast<std::uint32_t>(type));
  return m;
}

// number may be empty only when null is true, as it is read otherwise. With null set, aliases,
// types and the names asked for still go out, so a host learns the metrics before there is a
// record.
void AddRecord(sparkplug_b::Payload& payload, const EvaluationRecord& record,
               std::optional<std::uint64_t> number, std::uint64_t time, bool named, bool null) {
  Metric& n = Add(payload, named ? kRecordFolder + std::string("number") : std::string(),
                  kRecordNumberAlias, sparkplug_b::UInt64, time);
  if (null) {
    n.set_is_null(true);
  } else {
    n.set_long_value(*number);
  }
  std::uint64_t alias = kFirstFieldAlias;
  for (const RecordMetric& r : RecordMetrics(record)) {
    Metric& m = Add(payload, named ? r.name : std::string(), alias++, r.type, time);
    if (null) {
      m.set_is_null(true);
    } else {
      SetInt(m, r.value);
    }
  }
}

}  // namespace

std::uint64_t SparkplugTime(RecordTime time) {
  // Cuts off what is below a millisecond.
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

std::string NodeBirthPayload(std::uint64_t bdSeq, RecordTime now) {
  const std::uint64_t time = SparkplugTime(now);
  sparkplug_b::Payload payload;
  payload.set_timestamp(time);
  Add(payload, kBdSeqMetric, 0, sparkplug_b::UInt64, time).set_long_value(bdSeq);
  Add(payload, kRebirthMetric, kRebirthAlias, sparkplug_b::Boolean, time).set_boolean_value(false);
  Add(payload, "Node Info/Program", kProgramAlias, sparkplug_b::String, time)
      .set_string_value(std::string(kSoftName) + " " + kSoftVersion);
  // Always 0, so the caller's counter must go on with 1.
  payload.set_seq(0);
  return payload.SerializeAsString();
}

std::string NodeDeathPayload(std::uint64_t bdSeq, std::optional<RecordTime> now) {
  sparkplug_b::Payload payload;
  if (now) payload.set_timestamp(SparkplugTime(*now));
  // Built by hand because Add always sets a timestamp, which the will must not have.
  Metric& m = *payload.add_metrics();
  m.set_name(kBdSeqMetric);
  if (now) m.set_timestamp(SparkplugTime(*now));
  m.set_datatype(sparkplug_b::UInt64);
  m.set_long_value(bdSeq);
  return payload.SerializeAsString();
}

std::string DeviceBirthPayload(const SparkplugSensor& sensor,
                               const std::optional<SparkplugSample>& newest, std::uint64_t seq,
                               RecordTime now) {
  const std::uint64_t time = SparkplugTime(now);
  sparkplug_b::Payload payload;
  payload.set_timestamp(time);
  if (newest) {
    // The record's metrics keep the time it arrived; the sensor's below take the time of the
    // birth.
    AddRecord(payload, newest->record, newest->number, SparkplugTime(newest->arrival), true, false);
  } else {
    // The default record lends just its metrics' names and types; none of its values is sent.
    AddRecord(payload, EvaluationRecord{}, std::nullopt, time, true, true);
  }
  SetInt(Add(payload, "Sensor/serial_number", kSerialNumberAlias, sparkplug_b::UInt16, time),
         sensor.serialNumber);
  Add(payload, "Sensor/family", kFamilyAlias, sparkplug_b::String, time)
      .set_string_value(sensor.family);
  SetInt(Add(payload, "Sensor/firmware", kFirmwareAlias, sparkplug_b::Int16, time),
         sensor.firmware);
  Add(payload, "Sensor/version", kVersionAlias, sparkplug_b::String, time)
      .set_string_value(sensor.version);
  Add(payload, "Sensor/connection", kConnectionAlias, sparkplug_b::String, time)
      .set_string_value(sensor.connection);
  SetInt(Add(payload, "Sensor/pixels", kPixelsAlias, sparkplug_b::Int16, time), sensor.pixels);
  SetInt(Add(payload, "Sensor/adc_max", kAdcMaxAlias, sparkplug_b::UInt16, time), sensor.adcMax);
  Add(payload, "Sensor/board", kBoardAlias, sparkplug_b::UInt32, time).set_int_value(sensor.board);
  payload.set_seq(seq);
  return payload.SerializeAsString();
}

std::string DeviceDeathPayload(std::uint64_t seq, RecordTime now) {
  sparkplug_b::Payload payload;
  payload.set_timestamp(SparkplugTime(now));
  payload.set_seq(seq);
  return payload.SerializeAsString();
}

std::string DeviceDataBody(const SparkplugSample& sample) {
  // Kept between calls: its metrics are reused, not made anew for each record.
  thread_local sparkplug_b::Payload payload;
  // Without this the metrics of the previous record on this thread would go out again ahead of the
  // new ones.
  payload.Clear();
  const std::uint64_t time = SparkplugTime(sample.arrival);
  payload.set_timestamp(time);
  AddRecord(payload, sample.record, sample.number, time, false, false);
  return payload.SerializeAsString();
}

std::string Sequenced(const std::string& body, std::uint64_t seq, bool historical) {
  if (historical) {
    // The mark sits inside each metric, so nothing can simply be appended: the body is taken
    // apart, marked and encoded again.
    sparkplug_b::Payload payload;
    payload.ParseFromString(body);
    for (Metric& m : *payload.mutable_metrics()) m.set_is_historical(true);
    payload.set_seq(seq);
    return payload.SerializeAsString();
  }
  // The sequence number is the field after the metrics: appended to the
  // body, it stands where a whole encoding would put it.
  constexpr std::uint8_t kSeqKey = (3 << 3) | 0;  // field 3, varint
  std::string message = body;
  message.push_back(static_cast<char>(kSeqKey));
  std::uint64_t rest = seq;
  // Seven bits a byte, lowest first, the top bit telling that more follow: 5 is the one byte 0x05,
  // 200 becomes 0xC8 0x01. The loop runs at least once so that 0 still gets its byte.
  do {
    std::uint8_t byte = rest & 0x7F;
    rest >>= 7;
    if (rest != 0) byte |= 0x80;
    message.push_back(static_cast<char>(byte));
  } while (rest != 0);
  return message;
}

bool AsksForRebirth(const std::string& payload) {
  sparkplug_b::Payload command;
  if (!command.ParseFromString(payload)) return false;
  for (const Metric& m : command.metrics()) {
    // A name, when present, decides alone: another name with alias 201 does not count.
    const bool rebirth = (m.has_name() && m.name() == kRebirthMetric) ||
                         (!m.has_name() && m.has_alias() && m.alias() == kRebirthAlias);
    // A value of another type, such as an integer 1, does not count as true.
    if (rebirth && m.value_case() == Metric::kBooleanValue && m.boolean_value()) return true;
  }
  return false;
}
