/*
 * Counts, for a set of records, which row of a teach table each one would match, and turns the
 * counts into a text report, a JSON object and a one-line preview. WhatIf fills a WhatIfResult in
 * one pass over the records. The formatting functions then work from that result alone, so it also
 * carries the reading and the evidence kinds it was made with. Two flags steer them:
 * featuresMissing replaces the counts with the names of the lacking features, and agreementKnown
 * decides between a figure and a reason.
 */
#include "evidence/what_if.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "common/grouped_number.h"
#include "model/captions.h"

namespace {

using Json = nlohmann::ordered_json;

// An empty set of records gives 0 % instead of a division by zero.
double Percent(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::string OneDecimal(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", value);
  return text.data();
}

// Stays in whole numbers so that printing cannot round up again: 999 becomes "99.9".
std::string TenthsText(std::uint64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string CountLine(const std::string& what, std::uint64_t count, std::uint64_t records) {
  return what + ": " + GroupedNumber(count) + (count == 1 ? " record (" : " records (") +
         OneDecimal(Percent(count, records)) + " %)\n";
}

// The rows the reading reads, as TeachShapes reads them.
std::size_t RowsRead(const WhatIfResult& result) {
  // The bounds keep every r below this count a valid index into matched: a reading with 0 rows
  // still gives 1, and one with too many stops at TTABLE_USED_ROWS.
  return std::clamp<std::size_t>(result.reading.rows, 1, TTABLE_USED_ROWS);
}

// The features that are compared but not carried: compared bits 0111 and carried bits 0101 leave
// 0010.
FeatureSet Missing(const WhatIfResult& result) {
  return static_cast<FeatureSet>(result.reading.features & ~result.kinds.features);
}

// Why the agreement is not known, or an empty text when it is.
std::string AgreementUnknownReason(const WhatIfResult& result) {
  // Where both are lacking, the sensor's row is the reason given.
  if (!result.kinds.sensorRow) return "the records do not carry the sensor's row";
  if (result.featuresMissing) return "the records do not carry " + FeatureNames(Missing(result));
  return {};
}

}  // namespace

double WhatIfResult::AgreementPercent() const {
  return Percent(agreeing, records);
}

double WhatIfResult::NonePercent() const {
  return Percent(matchedNone, records);
}

// Here row counts from 0, while the reports print r + 1; a row past the array gives 0.
double WhatIfResult::MatchedPercent(std::size_t row) const {
  return row < matched.size() ? Percent(matched[row], records) : 0.0;
}

WhatIfResult WhatIf(std::span<const EvidenceRecord> records, const TeachTable& table,
                    const TeachReading& reading, EvidenceKinds kinds) {
  WhatIfResult result;
  result.reading = reading;
  result.kinds = kinds;
  result.records = records.size();
  // One lacking feature is enough to stop before any matching, which leaves the counts at zero and
  // agreementKnown false.
  if ((reading.features & ~kinds.features) != 0) {
    result.featuresMissing = true;
    return result;
  }
  result.agreementKnown = kinds.sensorRow;
  const TeachShapes shapes(table, reading);
  std::uint64_t agreeing = 0;
  for (const EvidenceRecord& record : records) {
    const std::uint16_t row = shapes.Match(record.features);
    // Any result outside the array counts as no match, so the matched counts and matchedNone
    // together add up to records.
    if (row < result.matched.size()) {
      ++result.matched[row];
    } else {
      ++result.matchedNone;
    }
    agreeing += row == record.sensorRow ? 1 : 0;
  }
  // The sum is formed for all records but kept only when they carry the sensor's row to compare
  // with.
  if (result.agreementKnown) result.agreeing = agreeing;
  return result;
}

std::uint64_t AgreementTenths(const WhatIfResult& result) {
  // Multiplying before the whole-number division keeps the tenths: 2,999 of 3,000 gives 999, where
  // rounding would show 100.0 %.
  return result.records == 0 ? 0 : result.agreeing * 1000 / result.records;
}

std::string WhatIfText(const WhatIfResult& result) {
  std::string text;
  if (result.featuresMissing) {
    // A mode beyond the captions takes the last one rather than reading past the array.
    const std::size_t mode = std::min<std::size_t>(result.reading.calcMode, szCalcMode.size() - 1);
    text += std::string(szCalcMode[mode]) + " compares " + FeatureNames(Missing(result)) +
            ", which the records do not carry: of " + GroupedNumber(result.records) +
            " records nothing is counted\n";
  } else {
    for (std::size_t r = 0; r < RowsRead(result); ++r) {
      text += CountLine("row " + std::to_string(r + 1), result.matched[r], result.records);
    }
    text += CountLine("none", result.matchedNone, result.records);
  }
  if (result.agreementKnown) {
    text += "agreement with the sensor: " + TenthsText(AgreementTenths(result)) + " % of " +
            std::to_string(result.records) + " records\n";
  } else {
    text += "agreement with the sensor: not known (" + AgreementUnknownReason(result) + ")\n";
  }
  return text;
}

std::string WhatIfJson(const WhatIfResult& result) {
  Json json;
  json["calc_mode"] = result.reading.calcMode;
  json["eval_mode"] = result.reading.evalMode;
  json["rows"] = RowsRead(result);
  json["features"] = FeatureNames(result.reading.features);
  json["records"] = result.records;
  json["features_missing"] = result.featuresMissing;
  if (result.featuresMissing) {
    json["missing"] = FeatureNames(Missing(result));
  } else {
    Json rows = Json::array();
    for (std::size_t r = 0; r < RowsRead(result); ++r) {
      rows.push_back(Json{
          {"row", r + 1}, {"records", result.matched[r]}, {"percent", result.MatchedPercent(r)}});
    }
    json["matched"] = rows;
    json["none"] = Json{{"records", result.matchedNone}, {"percent", result.NonePercent()}};
  }
  Json agreement{{"known", result.agreementKnown}};
  if (result.agreementKnown) {
    agreement["agreeing"] = result.agreeing;
    agreement["of"] = result.records;
    // Taken from the rounded-down tenths, so it shows the same figure as the text; the row
    // percentages above are not rounded.
    agreement["percent"] = static_cast<double>(AgreementTenths(result)) / 10.0;
  } else {
    agreement["reason"] = AgreementUnknownReason(result);
  }
  json["agreement"] = agreement;
  return json.dump();
}

std::string WhatIfPreviewLine(const WhatIfResult& result) {
  // Rounds to the nearest whole percent, so 9 of 2,000 records (0.45 %) read as 0 %.
  return "with these edits, " + std::to_string(std::lround(result.NonePercent())) +
         " % of the last " + GroupedNumber(result.records) + " records would match no row";
}
