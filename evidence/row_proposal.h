#pragma once
// A teach row proposed from evidence: the median of each feature the
// calculation mode compares, and the smallest tolerance (TOL, and EXPT-TOL
// where the mode compares the exposure time) with which at least the chosen
// share of the records falls inside the row's shape (model/teach_reading.h).
// Refused when the records are too few, or when they are not one group: two
// clearly separate clusters get a proposal each and no row.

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

enum class ProposalOutcome : std::uint8_t {
  Proposed,
  TooFew,       // fewer than MIN_PROPOSAL_RECORDS
  NotOneGroup,  // separate clusters: `clusters` holds a proposal for each
  NoFeatures,   // the records lack a feature the mode compares
};

struct RowProposal {
  ProposalOutcome outcome = ProposalOutcome::TooFew;
  TeachRow row{};            // the current row with the compared features, TOL and EXPT-TOL set
  std::size_t records = 0;   // records it is based on
  double seconds = 0.0;      // from the first to the last of them
  double coverage = 0.0;     // the share of them inside the proposed row
  CloudStatistics statistics{};
  std::vector<RowProposal> clusters;  // NotOneGroup: one per cluster, largest first
  // What it is based on, or why there is none, for the operator:
  // "row 3: FREQ 325 AMPL 640 TOL 12 EXPT-TOL 3 from 2,000 records over 41.2 s; 99.8 % inside".
  std::string text;
};

// rowIndex counts from 0; `current` is the row as the table holds it.
RowProposal ProposeRow(std::span<const EvidenceRecord> records, std::size_t rowIndex,
                       const TeachRow& current, FeatureSet features, EvidenceKinds kinds = {},
                       double coverage = DEFAULT_COVERAGE);
