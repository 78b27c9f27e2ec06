/*
 * Turns an evaluation record into JSON text, driven by one table that pairs each scalar's name
 * with a function reading it. EvaluationJson walks the table and appends the two arrays; the line
 * form adds a newline to that object, while the payload overloads funnel into the last one, which
 * adds serial number and arrival time. No state is kept between calls.
 */
#include "publish/record_json.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// The order here is the order of the members in the output. The lambdas capture nothing, so each
// converts to the plain function pointer EvaluationField holds.
constexpr std::array<EvaluationField, 11> kFields{{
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
constexpr std::string_view kSerialNumber = "serial_number";
constexpr std::string_view kTime = "time";

}  // namespace

std::span<const EvaluationField> EvaluationFields() {
  return kFields;
}

JsonObject EvaluationJson(const EvaluationRecord& record) {
  JsonObject json;
  for (const EvaluationField& f : kFields) json.Add(f.name, f.value(record));
  json.AddArray(kResults, std::span<const std::int16_t>(record.results));
  json.AddArray(kPositions, std::span<const std::int16_t>(record.positions));
  return json;
}

std::string EvaluationJsonLine(const EvaluationRecord& record) {
  return EvaluationJson(record).Text() + "\n";
}

std::string MillisecondTime(RecordTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  // Rounding down, not towards zero, keeps the millisecond part within 0 to 999 even before 1970:
  // 1500 ms gives 1 s and 500, -1 ms gives -1 s and 999.
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(ms).count());
  const auto milli = static_cast<int>(ms.count() - static_cast<std::int64_t>(seconds) * 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Room for every field at its widest, so the text is never cut.
  std::array<char, 96> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milli);
  return text.data();
}

std::string RecordPayload(const EvaluationRecord& record, std::uint16_t serialNumber,
                          RecordTime arrived) {
  return RecordPayload(EvaluationJson(record), serialNumber, arrived);
}

std::string RecordPayload(JsonObject recordJson, std::uint16_t serialNumber, RecordTime arrived) {
  // The temporary time string lives until the whole return expression is done, so the view taken
  // of it stays valid throughout the call.
  return RecordPayload(std::move(recordJson), serialNumber, MillisecondTime(arrived));
}

std::string RecordPayload(JsonObject recordJson, std::uint16_t serialNumber,
                          std::string_view arrived) {
  recordJson.Add(kSerialNumber, std::int64_t{serialNumber}).Add(kTime, arrived);
  return recordJson.Text();
}
