/*
 * Turns one evaluation record into evidence, putting each measured value in the slot its Feature
 * indexes and taking the arrival time from the caller.
 */
#include "evidence/evidence_record.h"

// The exposure is cut to whole steps, not rounded: 1239 us becomes 123.
EvidenceRecord EvidenceOf(const EvaluationRecord& record,
                          std::chrono::system_clock::time_point arrival) {
  EvidenceRecord evidence;
  evidence.features[static_cast<std::size_t>(Feature::Freq)] = record.freq;
  evidence.features[static_cast<std::size_t>(Feature::Ampl)] = record.ampl;
  evidence.features[static_cast<std::size_t>(Feature::Area)] = record.area;
  evidence.features[static_cast<std::size_t>(Feature::Vlen)] = record.vlen;
  // The record has the exposure in microseconds, the teach rows in 10 us.
  evidence.features[static_cast<std::size_t>(Feature::Expt)] =
      static_cast<std::uint16_t>(record.expt / 10);
  evidence.sensorRow = record.hitVector;
  evidence.arrival = arrival;
  return evidence;
}
