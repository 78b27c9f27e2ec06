#include "cli/output_format.h"

#include <array>
#include <cstdio>

namespace {

// The record's fields in output order, with their names; the reserved words
// carry nothing and are left out.
struct Field {
  const char* name;
  std::int64_t (*value)(const EvaluationRecord&);
};
constexpr std::array<Field, 11> kFields{{
    {"level", [](const EvaluationRecord& r) -> std::int64_t { return r.level; }},
    {"hit_vector", [](const EvaluationRecord& r) -> std::int64_t { return r.hitVector; }},
    {"freq", [](const EvaluationRecord& r) -> std::int64_t { return r.freq; }},
    {"ampl", [](const EvaluationRecord& r) -> std::int64_t { return r.ampl; }},
    {"area", [](const EvaluationRecord& r) -> std::int64_t { return r.area; }},
    {"vlen", [](const EvaluationRecord& r) -> std::int64_t { return r.vlen; }},
    {"group", [](const EvaluationRecord& r) -> std::int64_t { return r.group; }},
    {"result", [](const EvaluationRecord& r) -> std::int64_t { return r.result; }},
    {"out_state", [](const EvaluationRecord& r) -> std::int64_t { return r.outState; }},
    {"power", [](const EvaluationRecord& r) -> std::int64_t { return r.power; }},
    {"expt", [](const EvaluationRecord& r) -> std::int64_t { return r.expt; }},
}};
constexpr std::string_view kResults = "results";
constexpr std::string_view kPositions = "positions";

template <typename T>
void AppendCsv(std::string& line, std::span<const T> values) {
  for (const T v : values) line.append(",").append(std::to_string(v));
}

}  // namespace

void JsonObject::Name(std::string_view name) {
  if (!text_.empty()) text_ += ',';
  text_ += JsonString(name);
  text_ += ':';
}

JsonObject& JsonObject::Add(std::string_view name, std::int64_t value) {
  Name(name);
  text_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view name, std::string_view text) {
  Name(name);
  text_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::AddBool(std::string_view name, bool value) {
  Name(name);
  text_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Add(std::string_view name, const JsonObject& object) {
  Name(name);
  text_ += object.Text();
  return *this;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          // Sensor texts are bytes, not UTF-8: anything outside ASCII is
          // given by its code, so the line stays valid JSON.
          std::array<char, 8> escaped{};
          std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
          out += escaped.data();
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string EvaluationCsvHeader() {
  std::string line;
  for (const Field& f : kFields) line.append(line.empty() ? "" : ",").append(f.name);
  for (std::size_t i = 1; i <= RAW_RESULT_VALUES; ++i) line += ",result_" + std::to_string(i);
  for (std::size_t i = 1; i <= RAW_SPECTRUM_POSITIONS; ++i) {
    line += ",position_" + std::to_string(i);
  }
  return line + "\n";
}

std::string EvaluationCsvLine(const EvaluationRecord& record) {
  std::string line;
  for (const Field& f : kFields) {
    line.append(line.empty() ? "" : ",").append(std::to_string(f.value(record)));
  }
  AppendCsv(line, std::span<const std::int16_t>(record.results));
  AppendCsv(line, std::span<const std::int16_t>(record.positions));
  return line + "\n";
}

std::string EvaluationJsonLine(const EvaluationRecord& record) {
  JsonObject json;
  for (const Field& f : kFields) json.Add(f.name, f.value(record));
  json.AddArray(kResults, std::span<const std::int16_t>(record.results));
  json.AddArray(kPositions, std::span<const std::int16_t>(record.positions));
  return json.Text() + "\n";
}

std::string VideoCsv(std::span<const std::uint16_t> samples, std::uint16_t pixelStep) {
  std::string text = "sample,pixel,value\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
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
