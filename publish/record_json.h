#pragma once
// The evaluation record as JSON: the object `run --format jsonl` prints a
// line of, and the payload a plant's message broker gets for it. The names
// are fixed; whatever publishes records takes them as they stand here.
//
// The broker's payload is the same object with two members after the
// record's: "serial_number", the sensor's serial number as `identify --json`
// gives it, and "time", when the record arrived, in UTC to the millisecond
// ("2025-03-14T09:26:53.589Z").

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/evaluation_record.h"
#include "publish/json_text.h"

// The record's words in output order, with their names; the reserved words
// carry nothing and are left out. The arrays follow as "results" (5) and
// "positions" (8).
struct EvaluationField {
  const char* name;
  std::int64_t (*value)(const EvaluationRecord&);
};
std::span<const EvaluationField> EvaluationFields();

JsonObject EvaluationJson(const EvaluationRecord& record);
// The object as one line, ending in "\n".
std::string EvaluationJsonLine(const EvaluationRecord& record);

using RecordTime = std::chrono::system_clock::time_point;
// "2025-03-14T09:26:53.589Z".
std::string MillisecondTime(RecordTime time);

// The broker's payload for a record that arrived at `arrived`; no line end.
std::string RecordPayload(const EvaluationRecord& record, std::uint16_t serialNumber,
                          RecordTime arrived);
// The same from the record's object already built (EvaluationJson).
std::string RecordPayload(JsonObject recordJson, std::uint16_t serialNumber, RecordTime arrived);
// The same with the arrival time already written out (MillisecondTime), for
// a caller that prints that text too.
std::string RecordPayload(JsonObject recordJson, std::uint16_t serialNumber,
                          std::string_view arrived);
