#pragma once
// A teach row proposed from evidence: the median of each feature the
// calculation mode compares, and the smallest tolerance (TOL, and EXPT-TOL
// where the mode compares the exposure time) with which at least the chosen
// share of the records falls inside the row's shape (model/teach_reading.h).
// Refused when the records are too few, or when they are not one group: two
// clearly separate clusters get a proposal each and no row.
//
// How a row is proposed from n records:
//
// - Centre: in each compared feature the median of the records, rounded to
//   the row's whole word (FREQ in tenths, EXPT in 10 us).
// - Robust spread of a feature: ROBUST_SIGMA_PER_MAD times its median absolute
//   deviation (for a normal spread, its standard deviation), with each whole
//   word standing for the unit interval around it, so that a spread of a few
//   units is not rounded to whole units; at least MIN_ROBUST_SPREAD.
// - Tolerance: a record needs TOL t (the farthest of its TOL features from the
//   centre) and EXPT-TOL e to lie inside. With one tolerance in play (the
//   mode does not compare the exposure) TOL is the smallest t that holds
//   ceil(coverage * n) records. With both, TOL and EXPT-TOL grow as one
//   multiple of their robust spreads (for TOL the widest spread of its
//   features), so that the box is as many spreads wide in every feature: each
//   record's reach is max(t / spread of TOL, e / spread of EXPT), the smallest
//   reach that holds ceil(coverage * n) records is taken, and TOL and EXPT-TOL
//   are the largest t and e of the records within it (the smallest box that
//   holds them). For normal spreads this is the box of m equal multiples a of
//   the standard deviations with P(|X| <= a)^m = coverage, m the compared
//   features (a = 2.97 for one at 99.7 %, 3.17 for two, 3.29 for three).
// - Not one group: in any compared feature, sorted, the widest gap between
//   neighbouring values that leaves at least max(MIN_PROPOSAL_RECORDS,
//   MIN_CLUSTER_SHARE * n) records on either side; when it is wider than
//   CLUSTER_GAP_SPREADS robust spreads of the wider side, the records split
//   there (where several features split, the one with the widest gap in
//   spreads), each side is proposed for on its own (and split again if it is
//   not one group), and `clusters` holds the proposals, largest first. A
//   single normal group has no such gap: where a side holds 1 % of 2,000
//   records, neighbours lie some 0.013 standard deviations apart on average,
//   and a tail's own spread is still a third of the group's; two normal
//   groups of a thousand records are told apart once their centres lie more
//   than some ten standard deviations apart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "evidence/cloud_statistics.h"
#include "evidence/evidence_record.h"
#include "model/teach_table.h"

inline constexpr double DEFAULT_COVERAGE = 0.997;
// Fewer records than this give no proposal.
inline constexpr std::size_t MIN_PROPOSAL_RECORDS = 30;
// The standard deviation of a normal spread in median absolute deviations.
inline constexpr double ROBUST_SIGMA_PER_MAD = 1.4826;
// The least robust spread of a feature, in the units of its word (records all
// of one value would have 0.37).
inline constexpr double MIN_ROBUST_SPREAD = 0.5;
// A cluster holds at least this share of the records (and at least
// MIN_PROPOSAL_RECORDS), and lies further than this many robust spreads of
// the wider side from the other.
inline constexpr double MIN_CLUSTER_SHARE = 0.01;
inline constexpr double CLUSTER_GAP_SPREADS = 3.0;

enum class ProposalOutcome : std::uint8_t {
  Proposed,
  TooFew,       // fewer than MIN_PROPOSAL_RECORDS
  NotOneGroup,  // separate clusters: `clusters` holds a proposal for each
  NoFeatures,   // the records lack a feature the mode compares
};

struct RowProposal {
  ProposalOutcome outcome = ProposalOutcome::TooFew;
  TeachRow row{};           // the current row with the compared features, TOL and EXPT-TOL set
  std::size_t records = 0;  // records it is based on
  double seconds = 0.0;     // from the first to the last of them
  double coverage = 0.0;    // the share of them inside the proposed row
  CloudStatistics statistics{};
  std::vector<RowProposal> clusters;  // NotOneGroup: one per cluster, largest first
  // What it is based on, or why there is none, for the operator:
  // "row 3: FREQ 325 AMPL 640 EXPT 102 TOL 12 EXPT-TOL 3 from 2,000 records over
  // 41.2 s, spread (MAD) FREQ 3.0 AMPL 4.5 EXPT 1.0; 99.8 % inside" (the share
  // rounded down); "row 3: no proposal from 12 records over 0.4 s: at least 30
  // are needed"; "row 3: no proposal: the 2,000 records over 41.2 s are not one
  // group but 2 clusters: 1,200 records around FREQ 325 AMPL 640 EXPT 102, 800
  // records around ..."; "row 3: no proposal: the records do not carry VLEN".
  std::string text;
};

// rowIndex counts from 0; `current` is the row as the table holds it.
RowProposal ProposeRow(std::span<const EvidenceRecord> records, std::size_t rowIndex,
                       const TeachRow& current, FeatureSet features, EvidenceKinds kinds = {},
                       double coverage = DEFAULT_COVERAGE);
