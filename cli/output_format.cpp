/*
 * Builds finished text, each piece ending in a newline, and leaves the writing to the caller. The
 * CSV header and the CSV line walk the same EvaluationFields table and then append results,
 * positions and time in the same order, so a column added to one has to be added to the other.
 */
#include "cli/output_format.h"

namespace {

// The column and the member that carry when the record arrived.
constexpr std::string_view kTime = "time";

template <typename T>
void AppendCsv(std::string& line, std::span<const T> values) {
  // Each value brings its own leading comma, so the line must already hold a column.
  for (const T v : values) line.append(",").append(std::to_string(v));
}

}  // namespace

std::string EvaluationCsvHeader() {
  std::string line;
  for (const EvaluationField& f : EvaluationFields())
    line.append(line.empty() ? "" : ",").append(f.name);
  // Numbering starts at 1: result_1 heads results[0]. Both counts must match the lengths of the
  // record's arrays, which the line writes out whole, or the columns shift.
  for (std::size_t i = 1; i <= RAW_RESULT_VALUES; ++i) line += ",result_" + std::to_string(i);
  for (std::size_t i = 1; i <= RAW_SPECTRUM_POSITIONS; ++i) {
    line += ",position_" + std::to_string(i);
  }
  return line.append(",").append(kTime) + "\n";
}

std::string EvaluationCsvLine(const EvaluationRecord& record, std::string_view time) {
  std::string line;
  for (const EvaluationField& f : EvaluationFields()) {
    line.append(line.empty() ? "" : ",").append(std::to_string(f.value(record)));
  }
  AppendCsv(line, std::span<const std::int16_t>(record.results));
  AppendCsv(line, std::span<const std::int16_t>(record.positions));
  return line.append(",").append(time) + "\n";
}

std::string EvaluationJsonLine(JsonObject recordJson, std::string_view time) {
  return recordJson.Add(kTime, time).Text() + "\n";
}

std::string VideoCsv(std::span<const std::uint16_t> samples, std::uint16_t pixelStep) {
  std::string text = "sample,pixel,value\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // With a pixelStep of 2, sample 3 is written as pixel 6.
    text += std::to_string(i) + "," + std::to_string(i * pixelStep) + "," +
            std::to_string(samples[i]) + "\n";
  }
  return text;
}

std::string VideoJsonLine(std::span<const std::uint16_t> samples, std::uint16_t pixelStep) {
  JsonObject json;
  json.Add("pixel_step", std::int64_t{pixelStep});
  json.AddArray("values", samples);
  return json.Text() + "\n";
}

std::string SpectrumCsv(std::span<const std::uint16_t> lines) {
  std::string text = "line,value\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += std::to_string(i) + "," + std::to_string(lines[i]) + "\n";
  }
  return text;
}

std::string SpectrumJsonLine(std::span<const std::uint16_t> lines) {
  JsonObject json;
  json.AddArray("values", lines);
  return json.Text() + "\n";
}
