/*
 * Builds the drift topic and its JSON payload, splicing the list of changes into the finished
 * object's text.
 */
#include "publish/drift_event.h"

#include "publish/json_text.h"
#include "publish/record_json.h"

std::string DriftTopic(const std::string& prefix, std::uint16_t serialNumber) {
  return prefix + "/" + std::to_string(serialNumber) + "/drift";
}

std::string DriftPayload(const DriftReport& report) {
  JsonObject json;
  json.Add("serial_number", std::int64_t{report.serialNumber})
      .AddBool("drifting", true)
      .Add("golden", report.golden)
      .Add("since", MillisecondTime(report.since))
      .Add("time", MillisecondTime(report.time));
  std::string text = json.Text();
  text.pop_back();  // the list of objects goes in before the closing brace
  text += ",\"changes\":[";
  for (std::size_t i = 0; i < report.changes.size(); ++i) {
    if (i > 0) text += ',';
    // Each entry is already JSON, so it goes in without quotes or escaping; no entries give "[]".
    text += report.changes[i];
  }
  // Puts back the brace taken off above.
  return text + "]}";
}
