#pragma once
// One record as evidence for teaching: the features the sensor measured, in
// the teach rows' units, the row the sensor matched, and when it arrived. It
// comes from a live loop (the record path) or from a recording: run's JSON
// lines or CSV, a capture, a recorder file (which carries fewer features and
// no matched row).

#include <chrono>
#include <cstdint>

#include "link/evaluation_record.h"
#include "model/teach_reading.h"

struct EvidenceRecord {
  FeatureValues features{};
  std::uint16_t sensorRow = NO_ROW_MATCHED;  // the row the sensor matched, from 0; 255 none
  std::chrono::system_clock::time_point arrival{};
};

// What a source of records carries: the features, and whether the sensor's
// matched row is known.
struct EvidenceKinds {
  FeatureSet features = ALL_FEATURES;
  bool sensorRow = true;
  friend bool operator==(const EvidenceKinds&, const EvidenceKinds&) = default;
};

EvidenceRecord EvidenceOf(const EvaluationRecord& record,
                          std::chrono::system_clock::time_point arrival);
