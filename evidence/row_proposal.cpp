#include "evidence/row_proposal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/grouped_number.h"

namespace {

constexpr std::size_t Index(Feature f) {
  return static_cast<std::size_t>(f);
}

std::string Decimal(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", value);
  return text.data();
}

// The robust spread of sorted whole words. Each word stands for the unit
// interval around it (a value of 100 for anything from 99.5 to 100.5), so
// that the median absolute deviation is not rounded to whole or half units:
// spreads of a few units, such as the exposure's, would be misjudged by
// tens of percent.
double SpreadOf(std::span<const int> sorted) {
  if (sorted.empty()) return MIN_ROBUST_SPREAD;
  struct Run {
    double value;
    double count;
  };
  std::vector<Run> runs;
  for (const int v : sorted) {
    if (runs.empty() || runs.back().value != v) {
      runs.push_back({static_cast<double>(v), 0.0});
    }
    runs.back().count += 1.0;
  }
  const double half = 0.5 * static_cast<double>(sorted.size());
  // The median of the intervals: where half the records' mass lies below.
  double median = runs.back().value + 0.5;
  double below = 0.0;
  for (const Run& r : runs) {
    if (below + r.count >= half) {
      median = r.value - 0.5 + (half - below) / r.count;
      break;
    }
    below += r.count;
  }
  // The half-width around it that holds half the mass.
  auto held = [&](double d) {
    double mass = 0.0;
    for (const Run& r : runs) {
      const double overlap =
          std::min(r.value + 0.5, median + d) - std::max(r.value - 0.5, median - d);
      if (overlap > 0.0) mass += r.count * std::min(overlap, 1.0);
    }
    return mass;
  };
  double lo = 0.0;
  double hi = std::max(median - runs.front().value, runs.back().value - median) + 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (held(mid) < half ? lo : hi) = mid;
  }
  return std::max(ROBUST_SIGMA_PER_MAD * hi, MIN_ROBUST_SPREAD);
}

// The median of sorted values, between the middle two when they are even.
double MedianOf(std::span<const int> sorted) {
  const std::size_t n = sorted.size();
  if (n == 0) return 0.0;
  return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

std::vector<int> SortedValues(std::span<const EvidenceRecord> records, Feature f) {
  std::vector<int> values(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) values[i] = records[i].features[Index(f)];
  std::sort(values.begin(), values.end());
  return values;
}

// Where the records fall apart into two clusters: the feature, and the value
// from which on a record belongs to the upper one.
struct Split {
  Feature feature = Feature::Freq;
  int from = 0;
  double score = 0.0;  // the gap in robust spreads of the wider side
};

std::optional<Split> FindSplit(std::span<const EvidenceRecord> records, FeatureSet features) {
  const std::size_t n = records.size();
  const auto share =
      static_cast<std::size_t>(std::ceil(MIN_CLUSTER_SHARE * static_cast<double>(n)));
  const std::size_t least = std::max(MIN_PROPOSAL_RECORDS, share);
  if (n < 2 * least) return std::nullopt;
  std::optional<Split> best;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    const std::vector<int> v = SortedValues(records, f);
    // The widest gap with enough records on either side.
    std::size_t at = 0;
    int widest = 0;
    for (std::size_t i = least; i <= n - least; ++i) {
      if (v[i] - v[i - 1] > widest) {
        widest = v[i] - v[i - 1];
        at = i;
      }
    }
    if (widest == 0) continue;
    const std::span<const int> all(v);
    const double wider = std::max(SpreadOf(all.first(at)), SpreadOf(all.subspan(at)));
    const double score = widest / wider;
    if (score > CLUSTER_GAP_SPREADS && (!best || score > best->score)) {
      best = Split{.feature = f, .from = v[at], .score = score};
    }
  }
  return best;
}

// The count of records a proposal must hold for a share of n.
std::size_t Needed(std::size_t n, double coverage) {
  if (std::isnan(coverage)) coverage = DEFAULT_COVERAGE;
  coverage = std::clamp(coverage, 0.0, 1.0);
  // A hair below, so that 0.997 of 2000 is 1994 and not 1995 by rounding.
  const auto k = static_cast<std::size_t>(std::ceil(coverage * static_cast<double>(n) - 1e-9));
  return std::clamp<std::size_t>(k, 1, n);
}

std::string CentreText(const TeachRow& row, FeatureSet features) {
  std::string text;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    if (!text.empty()) text += ' ';
    text += std::string(FeatureName(f)) + " " + std::to_string(RowValue(row, f));
  }
  return text;
}

double SecondsOf(std::span<const EvidenceRecord> records) {
  if (records.empty()) return 0.0;
  auto first = records.front().arrival;
  auto last = first;
  for (const EvidenceRecord& r : records) {
    first = std::min(first, r.arrival);
    last = std::max(last, r.arrival);
  }
  return std::chrono::duration<double>(last - first).count();
}

std::string Basis(const RowProposal& p) {
  return GroupedNumber(p.records) + (p.records == 1 ? " record" : " records") + " over " +
         Decimal(p.seconds) + " s";
}

// The centre and the tolerances of one group of records.
void Propose(RowProposal& p, std::span<const EvidenceRecord> records, FeatureSet features,
             double coverage) {
  const std::size_t n = records.size();
  FeatureSet tolFeatures = 0;
  std::array<int, FEATURE_COUNT> centre{};
  double tolSpread = MIN_ROBUST_SPREAD;
  double exptSpread = MIN_ROBUST_SPREAD;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    const std::vector<int> v = SortedValues(records, f);
    centre[Index(f)] = static_cast<int>(std::lround(MedianOf(v)));
    const double spread = SpreadOf(v);
    if (f == Feature::Expt) {
      exptSpread = spread;
    } else {
      tolFeatures = static_cast<FeatureSet>(tolFeatures | Bit(f));
      tolSpread = std::max(tolSpread, spread);
    }
  }
  const bool expt = Has(features, Feature::Expt);

  // What each record needs: the TOL (the widest of its TOL features) and the
  // EXPT-TOL with which it would lie inside, and the same in robust spreads.
  std::vector<int> tolNeeded(n);
  std::vector<int> exptNeeded(n);
  std::vector<double> reach(n);
  for (std::size_t i = 0; i < n; ++i) {
    int tol = 0;
    for (const Feature f : kAllFeatures) {
      if (Has(tolFeatures, f)) {
        tol = std::max(tol, std::abs(records[i].features[Index(f)] - centre[Index(f)]));
      }
    }
    const int ex =
        expt ? std::abs(records[i].features[Index(Feature::Expt)] - centre[Index(Feature::Expt)])
             : 0;
    tolNeeded[i] = tol;
    exptNeeded[i] = ex;
    reach[i] = std::max(tol / tolSpread, expt ? ex / exptSpread : 0.0);
  }
  // The smallest reach that holds the share, and the box of the records
  // within it: the TOL and EXPT-TOL they need at most.
  const std::size_t k = Needed(n, coverage);
  std::vector<double> sorted = reach;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k - 1),
                   sorted.end());
  const double limit = sorted[k - 1];
  int tol = 0;
  int ex = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (reach[i] <= limit) {
      tol = std::max(tol, tolNeeded[i]);
      ex = std::max(ex, exptNeeded[i]);
    }
  }
  for (const Feature f : kAllFeatures) {
    if (Has(features, f)) {
      p.row[ValueWord(f)] = static_cast<std::uint16_t>(centre[Index(f)]);
    }
  }
  if (tolFeatures != 0) p.row[TOL] = static_cast<std::uint16_t>(tol);
  if (expt) p.row[EXPT_TOL] = static_cast<std::uint16_t>(ex);

  std::size_t inside = 0;
  for (const EvidenceRecord& r : records) inside += InsideRow(r.features, p.row, features) ? 1 : 0;
  p.coverage = static_cast<double>(inside) / static_cast<double>(n);
  p.outcome = ProposalOutcome::Proposed;
}

}  // namespace

RowProposal ProposeRow(std::span<const EvidenceRecord> records, std::size_t rowIndex,
                       const TeachRow& current, FeatureSet features, EvidenceKinds kinds,
                       double coverage) {
  RowProposal p;
  p.row = current;
  p.records = records.size();
  p.seconds = SecondsOf(records);
  p.statistics = StatisticsOf(records, features, kinds);
  const std::string label = "row " + std::to_string(rowIndex + 1) + ": ";

  const auto missing = static_cast<FeatureSet>(features & ~kinds.features);
  if (features == 0 || missing != 0) {
    p.outcome = ProposalOutcome::NoFeatures;
    p.text = label + "no proposal: " +
             (features == 0 ? std::string("the mode compares no feature")
                            : "the records do not carry " + FeatureNames(missing));
    return p;
  }
  if (records.size() < MIN_PROPOSAL_RECORDS) {
    p.outcome = ProposalOutcome::TooFew;
    p.text = label + "no proposal from " + Basis(p) + ": at least " +
             std::to_string(MIN_PROPOSAL_RECORDS) + " are needed";
    return p;
  }

  if (const auto split = FindSplit(records, features)) {
    std::vector<EvidenceRecord> lower;
    std::vector<EvidenceRecord> upper;
    for (const EvidenceRecord& r : records) {
      (r.features[Index(split->feature)] < split->from ? lower : upper).push_back(r);
    }
    p.outcome = ProposalOutcome::NotOneGroup;
    for (const auto* side : {&lower, &upper}) {
      RowProposal part = ProposeRow(*side, rowIndex, current, features, kinds, coverage);
      if (part.outcome == ProposalOutcome::NotOneGroup) {
        for (RowProposal& c : part.clusters) p.clusters.push_back(std::move(c));
      } else {
        p.clusters.push_back(std::move(part));
      }
    }
    std::stable_sort(
        p.clusters.begin(), p.clusters.end(),
        [](const RowProposal& a, const RowProposal& b) { return a.records > b.records; });
    p.text = label + "no proposal: the " + Basis(p) + " are not one group but " +
             std::to_string(p.clusters.size()) + " clusters:";
    for (std::size_t c = 0; c < p.clusters.size(); ++c) {
      p.text += (c == 0 ? " " : ", ") + GroupedNumber(p.clusters[c].records) + " records around " +
                CentreText(p.clusters[c].row, features);
    }
    return p;
  }

  Propose(p, records, features, coverage);
  p.text = label + CentreText(p.row, features);
  if ((features & ~Bit(Feature::Expt)) != 0) p.text += " TOL " + std::to_string(p.row[TOL]);
  if (Has(features, Feature::Expt)) p.text += " EXPT-TOL " + std::to_string(p.row[EXPT_TOL]);
  p.text += " from " + Basis(p) + ", spread (MAD)";
  for (std::size_t i = 0; i < p.statistics.spreadCount; ++i) {
    const FeatureSpread& s = p.statistics.spread[i];
    p.text += std::string(" ") + FeatureName(s.feature) + " " + Decimal(s.mad);
  }
  // Rounded down, so that the share shown is never more than the share held.
  const double tenths = std::floor(p.coverage * 1000.0 + 1e-9);
  p.text += "; " + Decimal(tenths / 10.0) + " % inside";
  return p;
}
