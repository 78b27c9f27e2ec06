#pragma once
// The spread of a cloud: per feature the median, the median absolute
// deviation and the 0.15 % and 99.85 % quantiles (which a normal spread puts
// three standard deviations either side of its centre), and per row the share
// of records the sensor matched with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "evidence/evidence_record.h"
#include "model/teach_table.h"

struct FeatureSpread {
  Feature feature = Feature::Freq;
  double median = 0.0;
  double mad = 0.0;   // median absolute deviation (unscaled)
  double low = 0.0;   // 0.15 % quantile
  double high = 0.0;  // 99.85 % quantile
};

struct CloudStatistics {
  std::size_t records = 0;
  FeatureSet features = 0;  // those spread[] holds, in kAllFeatures order
  std::array<FeatureSpread, FEATURE_COUNT> spread{};
  std::size_t spreadCount = 0;
  // Records the sensor matched with each row, and with none; only where the
  // records carry the sensor's row.
  bool sensorRowKnown = false;
  std::array<std::size_t, TTABLE_USED_ROWS> matched{};
  std::size_t matchedNone = 0;
  // The same as shares (0 .. 1) of `records`.
  [[nodiscard]] double Share(std::size_t row) const;
  [[nodiscard]] double ShareNone() const;
  [[nodiscard]] const FeatureSpread* SpreadOf(Feature f) const;
};

// Quantile q (0 .. 1) of values, interpolated between neighbours; sorts them.
double Quantile(std::span<double> values, double q);

CloudStatistics StatisticsOf(std::span<const EvidenceRecord> records, FeatureSet features,
                             EvidenceKinds kinds = {});
