#pragma once
// What the commands print: evaluation records as CSV or as one JSON object a
// line, video and spectrum frames. The JSON text and the evaluation record's
// JSON object live in publish/, where the broker's payload is made of the
// same object: the names are one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/evaluation_record.h"
#include "publish/json_text.h"
#include "publish/record_json.h"

// The evaluation record as run prints it, with `time`, when it arrived
// (MillisecondTime, the very text the broker's payload carries): the CSV
// header and line, each ending in "\n", `time` the last column; the JSON
// line, the record's object (EvaluationJson) with "time" after its members.
std::string EvaluationCsvHeader();
std::string EvaluationCsvLine(const EvaluationRecord& record, std::string_view time);
std::string EvaluationJsonLine(JsonObject recordJson, std::string_view time);

// One video frame (256 samples; pixel = sample × pixelStep) or spectrum
// frame (256 lines), the CSV with its header, the JSON on one line.
std::string VideoCsv(std::span<const std::uint16_t> samples, std::uint16_t pixelStep);
std::string VideoJsonLine(std::span<const std::uint16_t> samples, std::uint16_t pixelStep);
std::string SpectrumCsv(std::span<const std::uint16_t> lines);
std::string SpectrumJsonLine(std::span<const std::uint16_t> lines);
