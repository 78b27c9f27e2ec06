#pragma once
// What the commands print: evaluation records as CSV or as one JSON object a
// line, video and spectrum frames, and the JSON text they are built of. The
// JSON names of the evaluation record are fixed: whatever else publishes
// records (a plant's message broker) takes them as they stand here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/evaluation_record.h"

// A JSON object built a member at a time, on one line.
class JsonObject {
 public:
  JsonObject& Add(std::string_view name, std::int64_t value);
  JsonObject& Add(std::string_view name, std::string_view text);
  JsonObject& AddBool(std::string_view name, bool value);
  JsonObject& Add(std::string_view name, const JsonObject& object);
  template <typename T>
  JsonObject& AddArray(std::string_view name, std::span<const T> values) {
    Name(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_ += ',';
      text_ += std::to_string(values[i]);
    }
    text_ += ']';
    return *this;
  }
  // "{...}" without a line end.
  [[nodiscard]] std::string Text() const { return "{" + text_ + "}"; }

 private:
  void Name(std::string_view name);
  std::string text_;
};

// A text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// The evaluation record: CSV header and line, and its JSON object; each line
// ends in "\n".
std::string EvaluationCsvHeader();
std::string EvaluationCsvLine(const EvaluationRecord& record);
std::string EvaluationJsonLine(const EvaluationRecord& record);

// One video frame (256 samples; pixel = sample × pixelStep) or spectrum
// frame (256 lines), the CSV with its header, the JSON on one line.
std::string VideoCsv(std::span<const std::uint16_t> samples, std::uint16_t pixelStep);
std::string VideoJsonLine(std::span<const std::uint16_t> samples, std::uint16_t pixelStep);
std::string SpectrumCsv(std::span<const std::uint16_t> lines);
std::string SpectrumJsonLine(std::span<const std::uint16_t> lines);
