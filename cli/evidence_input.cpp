#include "cli/evidence_input.h"

#include <utility>

#include "files/parameter_file.h"

Outcome ReadRecordsFile(const std::string& path, EvidenceFile& recording) {
  EvidenceFileResult read = ReadEvidenceFile(path);
  if (!read.ok) return Failure(ExitStatus::FileError, read.error);
  recording = std::move(read.file);
  if (recording.skipped > 0) {
    const std::string unit = recording.kind == EvidenceFileKind::Capture ? "frame" : "line";
    WriteNotice(path + " (" + EvidenceFileKindName(recording.kind) +
                "): " + std::to_string(recording.skipped) + " " + unit +
                (recording.skipped == 1 ? " held no record and was" : "s held no record and were") +
                " passed over; " + std::to_string(recording.records.size()) + " records read");
  }
  return Succeeded();
}

Outcome ReadTableFile(const std::string& path, SensorParameters& parameters) {
  parameters = DefaultSensorParameters();
  if (const auto refused = ReadParaFile(path, parameters)) {
    return Failure(ExitStatus::FileError, ParaFileRefusalText(path, *refused));
  }
  return Succeeded();
}
