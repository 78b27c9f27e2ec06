/*
 * Condenses a batch of records into per-feature quantiles and per-row match counts. StatisticsOf
 * does the counting, while Share and ShareNone only divide its counts by the record total when
 * asked. Quantile reorders the buffer it is given, so StatisticsOf works on copies and leaves the
 * records untouched.
 */
#include "evidence/cloud_statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double LOW_QUANTILE = 0.0015;
constexpr double HIGH_QUANTILE = 0.9985;

}  // namespace

double CloudStatistics::Share(std::size_t row) const {
  // Zero also stands for an unknown share, so a caller has to look at sensorRowKnown to tell the
  // two apart.
  if (!sensorRowKnown || records == 0 || row >= matched.size()) return 0.0;
  return static_cast<double>(matched[row]) / static_cast<double>(records);
}

double CloudStatistics::ShareNone() const {
  if (!sensorRowKnown || records == 0) return 0.0;
  return static_cast<double>(matchedNone) / static_cast<double>(records);
}

const FeatureSpread* CloudStatistics::SpreadOf(Feature f) const {
  for (std::size_t i = 0; i < spreadCount; ++i) {
    if (spread[i].feature == f) return &spread[i];
  }
  return nullptr;
}

double Quantile(std::span<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Fractional position in the sorted values: four values and q 0.5 give 1.5, halfway between the
  // second and the third.
  const double h = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(h));
  // At q 1 the lower neighbour is already the last value, and one further would read past the end.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (h - static_cast<double>(below)) * (values[above] - values[below]);
}

CloudStatistics StatisticsOf(std::span<const EvidenceRecord> records, FeatureSet features,
                             EvidenceKinds kinds) {
  CloudStatistics statistics;
  statistics.records = records.size();
  statistics.features = static_cast<FeatureSet>(features & kinds.features);
  std::vector<double> values(records.size());
  std::vector<double> deviations(records.size());
  for (const Feature f : kAllFeatures) {
    if (!Has(statistics.features, f)) continue;
    FeatureSpread& s = statistics.spread[statistics.spreadCount++];
    s.feature = f;
    // Without records the feature keeps its slot, with zeros for its spread.
    if (records.empty()) continue;
    for (std::size_t i = 0; i < records.size(); ++i) {
      values[i] = records[i].features[static_cast<std::size_t>(f)];
    }
    // Sorted once by the first quantile; the others find them in order.
    s.median = Quantile(values, 0.5);
    s.low = Quantile(values, LOW_QUANTILE);
    s.high = Quantile(values, HIGH_QUANTILE);
    // The values are sorted by now, so i no longer names a record; a median needs only the set of
    // deviations.
    for (std::size_t i = 0; i < records.size(); ++i) deviations[i] = std::abs(values[i] - s.median);
    s.mad = Quantile(deviations, 0.5);
  }
  statistics.sensorRowKnown = kinds.sensorRow;
  if (kinds.sensorRow) {
    for (const EvidenceRecord& r : records) {
      // A row number beyond the table, such as NO_ROW_MATCHED, counts as none, so the counts add
      // up to the record total.
      if (r.sensorRow < statistics.matched.size()) {
        ++statistics.matched[r.sensorRow];
      } else {
        ++statistics.matchedNone;
      }
    }
  }
  return statistics;
}
