#pragma once
// Sparkplug B payloads (protocol buffers, publish/sparkplug_payload.proto)
// of the node and its device.
//
// The node's birth carries "bdSeq" (UInt64, the number of the connection's
// last will), "Node Control/Rebirth" (Boolean, false) and "Node Info/Program"
// (String); its death certificate "bdSeq" alone and no sequence number.
//
// The device is the sensor. Its birth carries every metric: the record's
// fields under "Record/..." with their types (UInt16, or Int16 for the signed
// ones; "Record/number", UInt64, the record's number in the run) holding the
// newest record, or null before the first; and the sensor's identity and
// settings under "Sensor/...". Each metric has a fixed alias; its data
// messages carry the record's metrics by alias only, each with the record's
// arrival as its timestamp.

#include <cstdint>
#include <optional>
#include <string>

#include "link/evaluation_record.h"
#include "publish/record_json.h"

// The sensor as the device's birth describes it.
struct SparkplugSensor {
  std::uint16_t serialNumber = 0;
  std::string family;
  std::int16_t firmware = 0;
  std::string version;     // the version text's display form
  std::string connection;  // "TCP 127.0.0.1 port 5000"
  std::int16_t pixels = 0;
  std::uint16_t adcMax = 0;
  std::uint32_t board = 0;
};

// A record as the device publishes it.
struct SparkplugSample {
  EvaluationRecord record{};
  std::uint64_t number = 0;  // 1, 2, ... within the run
  RecordTime arrival{};
};

inline constexpr const char* kBdSeqMetric = "bdSeq";
inline constexpr const char* kRebirthMetric = "Node Control/Rebirth";
inline constexpr std::uint64_t kRebirthAlias = 201;

std::string NodeBirthPayload(std::uint64_t bdSeq, RecordTime now);
// Without a time: the will, which the broker sends at a moment unknown.
std::string NodeDeathPayload(std::uint64_t bdSeq, std::optional<RecordTime> now);
std::string DeviceBirthPayload(const SparkplugSensor& sensor,
                               const std::optional<SparkplugSample>& newest, std::uint64_t seq,
                               RecordTime now);
// The device's death certificate: its time and sequence number alone.
std::string DeviceDeathPayload(std::uint64_t seq, RecordTime now);
// A data message without its sequence number: what waits in the queue.
std::string DeviceDataBody(const SparkplugSample& sample);
// The queued message with its sequence number, every metric marked
// historical when asked.
std::string Sequenced(const std::string& body, std::uint64_t seq, bool historical);

// True for a node command whose "Node Control/Rebirth" (by name or alias) is true.
bool AsksForRebirth(const std::string& payload);

// Milliseconds since 1970-01-01 UTC.
std::uint64_t SparkplugTime(RecordTime time);
