#pragma once
// Recordings read as evidence for teaching: run's JSON lines or CSV, a
// capture (the replies to ORD_RAW, and the records the sensor sent by itself),
// or a recorder file (AMPL, FREQ, AREA and the exposure time in whole
// milliseconds, no matched row). The kind is told by the content, not the name.
//
// - run's JSON lines (and the broker's payloads, one a line) and CSV carry
//   every feature and the sensor's row (hit_vector); a record arrived at its
//   "time" (UTC to the millisecond). The CSV's columns are found by the names
//   of its header line.
// - A capture carries the same: a record is the data of a good reply to a
//   request of ORD_RAW, or a record the sensor sent by itself; it arrived at
//   its packet's time. A failed reply to ORD_RAW is counted as passed over; the
//   replies to other orders are not records and are not counted.
// - A recorder file carries FREQ, AMPL and AREA only: its exposure time is in
//   whole milliseconds, which cannot give a row's unit of 10 microseconds, so
//   the exposure is not among what it carries, and it has neither VLEN nor the
//   sensor's row. Sample i arrived at the header's start (date and time in the
//   local time of the machine that recorded, read as this machine's) plus i
//   times its increment.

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
