/*
 * Finds the pairs of rows whose shapes meet and counts the cloud's records in them. OverlapsOf
 * lists the pairs from the table alone, then tests each record against the rows and credits the
 * pairs it falls in. OverlapText words one pair and needs the report it came from for the features
 * and the record total.
 */
#include "evidence/row_overlaps.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/grouped_number.h"

bool ShapesOverlap(const TeachRow& a, const TeachRow& b, FeatureSet features) {
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    // Two bands share a point when their centres are no further apart than
    // their half-widths together.
    const int apart = std::abs(int{RowValue(a, f)} - int{RowValue(b, f)});
    // Centres 100 and 130 with tolerances 10 and 20 are 30 apart and just touch, which counts as
    // overlap. One feature apart is enough to separate the rows.
    if (apart > int{RowTolerance(a, f)} + int{RowTolerance(b, f)}) return false;
  }
  return true;
}

OverlapReport OverlapsOf(const TeachTable& table, const TeachReading& reading,
                         std::span<const EvidenceRecord> cloud, EvidenceKinds kinds) {
  OverlapReport report;
  report.features = reading.features;
  const std::size_t rows = std::min(reading.rows, TTABLE_USED_ROWS);
  for (std::size_t i = 0; i < rows; ++i) {
    // Starting after i gives each pair once, with first below second.
    for (std::size_t j = i + 1; j < rows; ++j) {
      if (ShapesOverlap(table[i], table[j], reading.features)) {
        report.pairs.push_back({.first = i, .second = j});
      }
    }
  }
  // The pairs stay in the report, and cloudRecords stays 0, which makes OverlapText leave out the
  // percentage.
  if (cloud.empty() || (reading.features & ~kinds.features) != 0) return report;

  report.cloudRecords = cloud.size();
  for (const EvidenceRecord& record : cloud) {
    std::uint32_t inside = 0;  // a bit per row the record lies in
    for (std::size_t r = 0; r < rows; ++r) {
      // The mask has 32 bits, so the shift holds only for row indexes below 32.
      if (InsideRow(record.features, table[r], reading.features)) inside |= 1U << r;
    }
    // A record inside three rows counts once here but in three pairs below, so the pair counts can
    // add up to more than recordsInSeveral.
    if (std::popcount(inside) < 2) continue;
    ++report.recordsInSeveral;
    // A record inside two rows lies where their shapes overlap, so the pairs
    // found above hold every one.
    for (RowOverlap& pair : report.pairs) {
      const std::uint32_t both = (1U << pair.first) | (1U << pair.second);
      if ((inside & both) == both) ++pair.recordsInBoth;
    }
  }
  return report;
}

std::string OverlapText(const RowOverlap& pair, const OverlapReport& report) {
  std::string text = "rows " + std::to_string(pair.first + 1) + " and " +
                     std::to_string(pair.second + 1) + " overlap in " +
                     FeatureNames(report.features);
  if (report.cloudRecords > 0) {
    // Rounded to whole percent, so 5 of 2,000 records show as 0 %.
    const double percent =
        100.0 * static_cast<double>(pair.recordsInBoth) / static_cast<double>(report.cloudRecords);
    text += "; " + std::to_string(std::lround(percent)) + " % of the last " +
            GroupedNumber(report.cloudRecords) + " records fall in both";
  }
  return text;
}
