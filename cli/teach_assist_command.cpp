// teach-assist: a teach row proposed from a recording: the median of each
// feature the set's calculation mode compares and the smallest tolerance
// that holds the chosen share of the records. With --write the row goes into
// the parameter file it was read from; the sensor is never touched.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/evidence_input.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "evidence/row_proposal.h"
#include "files/parameter_file.h"

namespace {

// The records of the last `seconds` of the recording: those that arrived
// within that time of the newest.
std::vector<EvidenceRecord> LastSeconds(const std::vector<EvidenceRecord>& records,
                                        double seconds) {
  if (records.empty()) return {};
  const auto newest = std::max_element(records.begin(), records.end(),
                                       [](const EvidenceRecord& a, const EvidenceRecord& b) {
                                         return a.arrival < b.arrival;
                                       })
                          ->arrival;
  const auto from = newest - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(seconds));
  std::vector<EvidenceRecord> last;
  std::copy_if(records.begin(), records.end(), std::back_inserter(last),
               [&](const EvidenceRecord& r) { return r.arrival >= from; });
  return last;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// How the records spread in each feature the proposal compared.
std::string SpreadLines(const RowProposal& proposal) {
  std::string lines;
  const CloudStatistics& s = proposal.statistics;
  for (std::size_t i = 0; i < s.spreadCount; ++i) {
    const FeatureSpread& f = s.spread[i];
    lines += "  " + std::string(FeatureName(f.feature)) + ": median " + Fixed(f.median, 1) +
             ", median absolute deviation " + Fixed(f.mad, 1) + ", 0.15 % to 99.85 % " +
             Fixed(f.low, 1) + " to " + Fixed(f.high, 1) + "\n";
  }
  return lines;
}

std::string ProposalLines(const RowProposal& proposal) {
  return proposal.text + "\n" + SpreadLines(proposal);
}

// The words of the row the proposal sets, where the file can hold them: a
// plain parameter file carries no VLEN.
bool FileHoldsRow(const SensorParameters& table, FeatureSet features) {
  return !table.source.fileWordsOnly || !Has(features, Feature::Vlen);
}

}  // namespace

Outcome TeachAssistCommand(const Options& options) {
  SensorParameters table = DefaultSensorParameters();
  if (!options.tableFile.empty()) {
    if (Outcome o = ReadTableFile(options.tableFile, table); o.status != ExitStatus::Done) return o;
  }
  EvidenceFile recording;
  if (Outcome o = ReadRecordsFile(options.recordsFile, recording); o.status != ExitStatus::Done) {
    return o;
  }
  const std::uint16_t set = options.set.value_or(0);
  const std::size_t rowIndex = options.row - 1U;
  const TeachReading reading = ReadingOf(table.set(set));
  const std::vector<EvidenceRecord> records =
      options.seconds ? LastSeconds(recording.records, *options.seconds) : recording.records;
  const RowProposal proposal =
      ProposeRow(records, rowIndex, table.table(set)[rowIndex], reading.features, recording.carries,
                 options.coverage.value_or(DEFAULT_COVERAGE));

  if (proposal.outcome != ProposalOutcome::Proposed) {
    std::string out = proposal.text + "\n";
    for (const RowProposal& cluster : proposal.clusters) out += ProposalLines(cluster);
    if (const int error = WriteOutput(out); error != 0) return OutputOutcome(error);
    // The why is on standard output; the status line says what kind of end it is.
    const std::string told = proposal.outcome == ProposalOutcome::NoFeatures
                                 ? "teach-assist: " + proposal.text
                                 : std::string("teach-assist: too few records, or not one group");
    return Failure(ExitStatus::NoProposal,
                   told + (options.writeTable ? "; nothing was written" : ""));
  }
  std::string out = ProposalLines(proposal);
  if (rowIndex >= reading.rows) {
    out += "  (row " + std::to_string(options.row) + " is beyond Max-Vector-No " +
           std::to_string(reading.rows) + " of SET" + std::to_string(set) +
           ": the sensor does not read it until Max-Vector-No is raised)\n";
  }
  if (const int error = WriteOutput(out); error != 0) return OutputOutcome(error);
  if (!options.writeTable) return Succeeded();

  if (!FileHoldsRow(table, reading.features)) {
    return Failure(ExitStatus::FileError,
                   options.tableFile +
                       " is a plain parameter file, which carries no VLEN: the proposed row "
                       "cannot be written into it; nothing was written (a file of the whole "
                       "form, as backup writes it, holds VLEN)");
  }
  table.table(set)[rowIndex] = proposal.row;
  const ParaFileForm form = table.source.fileWordsOnly ? ParaFileForm::Plain : ParaFileForm::Whole;
  if (WriteParaFile(options.tableFile, table, form) < 0) {
    return Failure(ExitStatus::FileError,
                   "cannot write " + options.tableFile + ": the file was left as it was");
  }
  const std::string written = "written into " + options.tableFile + " as row " +
                              std::to_string(options.row) + " of SET" + std::to_string(set) +
                              " (the sensor was not touched)\n";
  if (const int error = WriteOutput(written); error != 0) return OutputOutcome(error);
  return Succeeded();
}
