#pragma once
// Recordings read as evidence for teaching: run's JSON lines or CSV, a
// capture (the replies to ORD_RAW, and the records the sensor sent by itself),
// or a recorder file (AMPL, FREQ, AREA and the exposure time in whole
// milliseconds, no matched row). The kind is told by the content, not the name.

#include <cstdint>
#include <string>
#include <vector>

#include "evidence/evidence_record.h"

enum class EvidenceFileKind : std::uint8_t { RunJsonLines, RunCsv, Capture, RecorderFile };
const char* EvidenceFileKindName(EvidenceFileKind kind);  // "run's JSON lines", ...

struct EvidenceFile {
  EvidenceFileKind kind = EvidenceFileKind::RunJsonLines;
  EvidenceKinds carries{};
  std::vector<EvidenceRecord> records;
  // Lines or frames that held no record (a status line, a cut last line,
  // a failed reply); counted, not fatal.
  std::uint64_t skipped = 0;
};

struct EvidenceFileResult {
  bool ok = false;
  std::string error;  // "cannot open FILE: reason", "FILE: not a recording of records"
  EvidenceFile file;
};

EvidenceFileResult ReadEvidenceFile(const std::string& path);
