// Rows proposed from evidence: for every calculation mode, normal clouds of
// known spread give a centre and tolerances near their analytic values and a
// box that holds the chosen share of a fresh sample; two clusters are
// refused with a proposal each; too few records, or records without a
// compared feature, are refused.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evidence/row_proposal.h"
#include "synthetic_cloud.h"

namespace {

constexpr std::size_t kIndex(Feature f) {
  return static_cast<std::size_t>(f);
}

// Features far apart, each with its own spread; the exposure's is a few of
// its words (2 of 10 us), where whole words weigh most on a spread's estimate.
NormalSpread Spread() {
  NormalSpread s;
  s.mean = {3000, 2000, 500, 1500, 300};
  s.sigma = {20, 30, 15, 25, 2};
  return s;
}

double Inside(double a) {  // P(|X| <= a) of a standard normal
  return std::erf(a / std::numbers::sqrt2);
}

// The analytic proposal for independent normal features: TOL and EXPT-TOL the
// same multiple lambda of their spreads (for TOL the widest of its features),
// lambda such that the box holds the share:
//   prod over TOL features f of P(|X| <= lambda * sigmaTol / sigma_f)
//     * P(|X| <= lambda) (if EXPT is compared) = coverage.
struct Analytic {
  double lambda = 0.0;
  double slope = 0.0;  // d coverage / d lambda there
  double sigmaTol = 0.0;
  double sigmaExpt = 0.0;
};

Analytic AnalyticBox(FeatureSet features, const NormalSpread& s, double coverage) {
  Analytic a;
  for (const Feature f : kAllFeatures) {
    if (Has(features, f) && f != Feature::Expt) {
      a.sigmaTol = std::max(a.sigmaTol, s.sigma[kIndex(f)]);
    }
  }
  a.sigmaExpt = s.sigma[kIndex(Feature::Expt)];
  auto held = [&](double lambda) {
    double p = 1.0;
    for (const Feature f : kAllFeatures) {
      if (!Has(features, f)) continue;
      p *= f == Feature::Expt ? Inside(lambda) : Inside(lambda * a.sigmaTol / s.sigma[kIndex(f)]);
    }
    return p;
  };
  double lo = 0.0;
  double hi = 10.0;
  for (int i = 0; i < 100; ++i) (held(0.5 * (lo + hi)) < coverage ? lo : hi) = 0.5 * (lo + hi);
  a.lambda = hi;
  a.slope = (held(hi + 1e-4) - held(hi - 1e-4)) / 2e-4;
  return a;
}

double Share(const std::vector<EvidenceRecord>& records, const TeachRow& row, FeatureSet features) {
  std::size_t in = 0;
  for (const EvidenceRecord& r : records) in += InsideRow(r.features, row, features) ? 1 : 0;
  return static_cast<double>(in) / static_cast<double>(records.size());
}

constexpr TeachRow kCurrent = {1, 2, 3, 4, 5, 6, 7, 9};

// For each mode, n = 20,000 records proposed at 99.7 %, checked on a fresh
// sample of m = 100,000. The bounds, each some four to five standard errors:
// - centre: the median's standard error is sqrt(pi / 2) sigma / sqrt(n)
//   (0.27 for sigma 30); the words are whole, so rounding the samples and the
//   median adds up to one unit: |centre - mean| <= 1 + 5 * 1.2533 sigma / sqrt(n).
// - tolerance: lambda is the ceil(c n)-th smallest reach, a sample quantile,
//   whose standard error is sqrt(c (1 - c) / n) / slope, slope the density of
//   the reach there (d coverage / d lambda): 0.04 for one feature, 0.036 for
//   three, about 1.3 % of lambda. The spreads that weigh TOL against EXPT-TOL
//   are estimated from the same records (the median absolute deviation's
//   relative standard error is 1.17 / sqrt(n), 0.8 %), and the tolerance is
//   a whole word taken downwards: |tol - lambda sigma| <= 5 * se * sigma +
//   0.03 * lambda * sigma + 1.
// - coverage: the box holds the ceil(c n)-th smallest reach, so its true
//   share is a Beta(k, n + 1 - k) variable, mean c and standard deviation
//   sqrt(c (1 - c) / n); the fresh sample adds a binomial error of
//   sqrt(c (1 - c) / m): fresh share >= c - 4 sqrt(c (1 - c) / n) - 4 sqrt(c (1 - c) / m)
//   (0.9948 at 99.7 %).
TEST(RowProposal, NormalCloudsGiveTheAnalyticRowInEveryCalculationMode) {
  constexpr std::size_t n = 20000;
  constexpr std::size_t m = 100000;
  const double c = DEFAULT_COVERAGE;
  const NormalSpread spread = Spread();
  for (std::uint16_t mode = 0; mode <= 13; ++mode) {
    SCOPED_TRACE("calc mode " + std::to_string(mode));
    const FeatureSet features = CalcModeFeatures(mode);
    NormalSource source(1000 + mode);
    const auto records = NormalCloud(n, spread, source);
    const RowProposal p = ProposeRow(records, 4, kCurrent, features);
    ASSERT_EQ(p.outcome, ProposalOutcome::Proposed) << p.text;
    EXPECT_TRUE(p.clusters.empty());
    EXPECT_EQ(p.records, n);
    EXPECT_GE(p.coverage, c);

    for (const Feature f : kAllFeatures) {
      const TeachWord word = ValueWord(f);
      if (!Has(features, f)) {
        EXPECT_EQ(p.row[word], kCurrent[word]) << FeatureName(f) << " is not compared";
        continue;
      }
      const double sigma = spread.sigma[kIndex(f)];
      EXPECT_NEAR(p.row[word], spread.mean[kIndex(f)], 1 + 5 * 1.2533 * sigma / std::sqrt(n))
          << FeatureName(f);
    }
    EXPECT_EQ(p.row[GROUP], kCurrent[GROUP]);

    const Analytic a = AnalyticBox(features, spread, c);
    const double se = std::sqrt(c * (1 - c) / n) / a.slope;
    auto bound = [&](double sigma) { return 5 * se * sigma + 0.03 * a.lambda * sigma + 1; };
    if ((features & ~Bit(Feature::Expt)) != 0) {
      EXPECT_NEAR(p.row[TOL], a.lambda * a.sigmaTol, bound(a.sigmaTol)) << "TOL";
    } else {
      EXPECT_EQ(p.row[TOL], kCurrent[TOL]);
    }
    if (Has(features, Feature::Expt)) {
      EXPECT_NEAR(p.row[EXPT_TOL], a.lambda * a.sigmaExpt, bound(a.sigmaExpt)) << "EXPT-TOL";
    } else {
      EXPECT_EQ(p.row[EXPT_TOL], kCurrent[EXPT_TOL]);
    }

    NormalSource fresh(5000 + mode);
    const double share = Share(NormalCloud(m, spread, fresh), p.row, features);
    EXPECT_GE(share, c - 4 * std::sqrt(c * (1 - c) / n) - 4 * std::sqrt(c * (1 - c) / m));
  }
}

// Two groups apart along each compared feature in turn (13 and 40 spreads
// between the centres): refused, with a proposal for each near its own centre.
TEST(RowProposal, TwoClustersAreRefusedWithAProposalForEach) {
  const NormalSpread spread = Spread();
  for (std::uint16_t mode = 0; mode <= 13; ++mode) {
    const FeatureSet features = CalcModeFeatures(mode);
    for (const Feature apart : kAllFeatures) {
      if (!Has(features, apart)) continue;
      const double sigmas = mode % 2 == 0 ? 13 : 40;
      SCOPED_TRACE("calc mode " + std::to_string(mode) + ", apart in " + FeatureName(apart));
      NormalSource source(77 + mode);
      NormalSpread second = spread;
      second.mean[kIndex(apart)] += sigmas * spread.sigma[kIndex(apart)];
      auto records = NormalCloud(1200, spread, source);
      const auto other = NormalCloud(800, second, source);
      records.insert(records.begin() + 500, other.begin(), other.end());

      const RowProposal p = ProposeRow(records, 2, kCurrent, features);
      ASSERT_EQ(p.outcome, ProposalOutcome::NotOneGroup) << p.text;
      EXPECT_EQ(p.row, kCurrent) << "no row is proposed";
      ASSERT_EQ(p.clusters.size(), 2U) << p.text;
      EXPECT_EQ(p.clusters[0].records, 1200U);
      EXPECT_EQ(p.clusters[1].records, 800U);
      for (std::size_t k = 0; k < 2; ++k) {
        const NormalSpread& truth = k == 0 ? spread : second;
        EXPECT_EQ(p.clusters[k].outcome, ProposalOutcome::Proposed);
        for (const Feature f : kAllFeatures) {
          if (!Has(features, f)) continue;
          EXPECT_NEAR(p.clusters[k].row[ValueWord(f)], truth.mean[kIndex(f)],
                      1 + 5 * 1.2533 * truth.sigma[kIndex(f)] / std::sqrt(800.0));
        }
        EXPECT_GE(p.clusters[k].coverage, DEFAULT_COVERAGE);
      }
      EXPECT_NE(p.text.find("not one group but 2 clusters: 1,200 records around "),
                std::string::npos)
          << p.text;
    }
  }
}

TEST(RowProposal, ThreeClustersGetThreeProposalsLargestFirst) {
  const NormalSpread spread = Spread();
  NormalSource source(9);
  NormalSpread middle = spread;
  middle.mean[kIndex(Feature::Freq)] += 400;
  NormalSpread high = spread;
  high.mean[kIndex(Feature::Freq)] += 800;
  auto records = NormalCloud(300, middle, source);
  const auto a = NormalCloud(500, spread, source);
  const auto b = NormalCloud(200, high, source);
  records.insert(records.end(), a.begin(), a.end());
  records.insert(records.end(), b.begin(), b.end());
  const RowProposal p = ProposeRow(records, 0, kCurrent, CalcModeFeatures(0));
  ASSERT_EQ(p.outcome, ProposalOutcome::NotOneGroup);
  ASSERT_EQ(p.clusters.size(), 3U);
  EXPECT_EQ(p.clusters[0].records, 500U);
  EXPECT_NEAR(p.clusters[0].row[FREQ], 3000, 5);
  EXPECT_EQ(p.clusters[1].records, 300U);
  EXPECT_NEAR(p.clusters[1].row[FREQ], 3400, 5);
  EXPECT_EQ(p.clusters[2].records, 200U);
}

// A small outlying group below the cluster share, groups whose tails meet,
// or a single group of narrow spread on whole words, is one group.
TEST(RowProposal, OutliersMeetingTailsAndNarrowSpreadsAreOneGroup) {
  const NormalSpread spread = Spread();
  NormalSource source(4);
  auto records = NormalCloud(5000, spread, source);
  NormalSpread far = spread;
  far.mean[kIndex(Feature::Ampl)] += 2000;
  const auto outliers = NormalCloud(29, far, source);  // fewer than a cluster needs
  records.insert(records.end(), outliers.begin(), outliers.end());
  for (std::uint16_t mode : {1, 4, 9}) {
    const RowProposal p = ProposeRow(records, 0, kCurrent, CalcModeFeatures(mode));
    EXPECT_EQ(p.outcome, ProposalOutcome::Proposed) << mode << ": " << p.text;
  }
  // Two groups whose tails meet are one.
  NormalSpread near = spread;
  near.mean[kIndex(Feature::Freq)] += 6 * spread.sigma[kIndex(Feature::Freq)];
  auto touching = NormalCloud(1000, spread, source);
  const auto second = NormalCloud(1000, near, source);
  touching.insert(touching.end(), second.begin(), second.end());
  EXPECT_EQ(ProposeRow(touching, 0, kCurrent, CalcModeFeatures(4)).outcome,
            ProposalOutcome::Proposed);
  // Narrow spreads on whole words: neighbouring values one unit apart.
  NormalSpread narrow = spread;
  narrow.sigma = {0.4, 0.4, 0.4, 0.4, 0.4};
  const auto tight = NormalCloud(2000, narrow, source);
  const RowProposal p = ProposeRow(tight, 0, kCurrent, CalcModeFeatures(4));
  EXPECT_EQ(p.outcome, ProposalOutcome::Proposed) << p.text;
}

// 40 records of FREQ: 100 twenty times, 99 or 101 eighteen times, 98 and 102
// once each, 0.1 s apart: the smallest TOL for each share, and the text.
TEST(RowProposal, TheToleranceIsTheSmallestThatHoldsTheShare) {
  std::vector<EvidenceRecord> records(40);
  const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(400000);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int freq = i < 20 ? 100 : i < 29 ? 101 : i < 38 ? 99 : i == 38 ? 98 : 102;
    records[i].features = {static_cast<std::uint16_t>(freq), 7, 7, 7, 7};
    records[i].arrival = start + std::chrono::milliseconds(100 * i);
  }
  struct Case {
    double coverage;
    std::uint16_t tol;
  };
  for (const Case c :
       {Case{0.5, 0}, Case{0.95, 1}, Case{0.951, 2}, Case{0.997, 2}, Case{1.0, 2}, Case{0.0, 0}}) {
    const RowProposal p = ProposeRow(records, 2, kCurrent, CalcModeFeatures(0), {}, c.coverage);
    ASSERT_EQ(p.outcome, ProposalOutcome::Proposed);
    EXPECT_EQ(p.row[FREQ], 100);
    EXPECT_EQ(p.row[TOL], c.tol) << "coverage " << c.coverage;
  }
  EXPECT_EQ(ProposeRow(records, 2, kCurrent, CalcModeFeatures(0)).text,
            "row 3: FREQ 100 TOL 2 from 40 records over 3.9 s, spread (MAD) FREQ 0.5; 100.0 % "
            "inside");
}

TEST(RowProposal, TooFewRecordsOrAFeatureTheRecordsLackGiveNoProposal) {
  NormalSource source(3);
  const auto records = NormalCloud(MIN_PROPOSAL_RECORDS, Spread(), source);
  const std::vector<EvidenceRecord> fewer(records.begin(), records.end() - 1);
  const RowProposal few = ProposeRow(fewer, 0, kCurrent, CalcModeFeatures(4));
  EXPECT_EQ(few.outcome, ProposalOutcome::TooFew);
  EXPECT_EQ(few.row, kCurrent);
  EXPECT_EQ(few.text, "row 1: no proposal from 29 records over 0.6 s: at least 30 are needed");
  EXPECT_EQ(ProposeRow(records, 0, kCurrent, CalcModeFeatures(4)).outcome,
            ProposalOutcome::Proposed);

  const EvidenceKinds recorderFile{.features = ALL_FEATURES & ~Bit(Feature::Vlen),
                                   .sensorRow = false};
  const RowProposal lacking = ProposeRow(records, 6, kCurrent, CalcModeFeatures(10), recorderFile);
  EXPECT_EQ(lacking.outcome, ProposalOutcome::NoFeatures);
  EXPECT_EQ(lacking.row, kCurrent);
  EXPECT_EQ(lacking.text, "row 7: no proposal: the records do not carry VLEN");
  EXPECT_EQ(ProposeRow(records, 6, kCurrent, CalcModeFeatures(9), recorderFile).outcome,
            ProposalOutcome::Proposed);
}

}  // namespace
