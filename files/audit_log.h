#pragma once
// The audit log: one JSON line for every change either front end makes to a
// sensor, appended to a file that only ever grows. Each line carries the
// SHA-256 of the line before it and of its own text, so that an edit, a
// removal, an insertion or a swap of lines shows at the first line it touches.
//
// A line, its members always in this order:
//   {"time":"2027-01-03T08:41:53.123Z","user":"op","host":"bench-7",
//    "program":"velmar-vudad-cli","version":"2.0.6","serial_number":1234,
//    "family":"VELMAR-S","change":"send","memory":"RAM","set":0,
//    "outcome":"done","failure":null,
//    "changes":[{"field":"[PSET0] Calc-Mode","before":3,"after":5}],
//    "prev":"<64 hex digits>","sha256":"<64 hex digits>"}
// "prev" is the SHA-256 of the whole line before (its bytes without the line
// end), AUDIT_FIRST_PREV for the first line; "sha256" that of this line's own
// text up to the comma before "sha256". A last line without its line end is
// a write that never finished: it is not part of the log, and the next
// append cuts it off before it writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// What the first line's "prev" holds: there is no line before it.
inline constexpr std::string_view AUDIT_FIRST_PREV =
    "0000000000000000000000000000000000000000000000000000000000000000";

// A value before or after a change: a number, a text, an object of named
// numbers (a teach row), or null where it is not known.
using AuditValue = nlohmann::ordered_json;

struct AuditField {
  std::string field;  // the operator's name of what changed
  AuditValue before;
  AuditValue after;
};

// One change to a sensor, done or failed.
struct AuditEntry {
  std::string time;  // UTC to the millisecond: 2027-01-03T08:41:53.123Z
  std::string user;  // the operating system's user the program runs as
  std::string host;
  std::string program;
  std::string version;
  std::uint16_t serialNumber = 0;
  std::string family;
  std::string change;                 // send, teach, reset, baud-rate, flash-write, ...
  std::optional<std::string> memory;  // RAM or EEPROM where the change has one
  std::optional<int> set;             // 0 or 1 where the change has one
  bool done = false;
  std::string failure;  // why it failed; empty when done
  std::vector<AuditField> changes;
};

// The SHA-256 of bytes in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// The line of entry (without its line end) after the line whose hash is prev.
std::string AuditLineText(const AuditEntry& entry, std::string_view prev);

// Appends entry as one line to the log at path, creating the file and its
// folder when missing: under an exclusive lock (two programs may append at
// once), in one write, flushed to the disk before it returns. An unfinished
// last line left by a crash is cut off first. Empty when written, else why
// not ("Permission denied").
std::string AppendAuditEntry(const std::string& path, const AuditEntry& entry);

// Whether the log at path can take a line now (its folder made, the file
// opened for appending). Empty when it can, else the system's reason.
std::string AuditLogWritable(const std::string& path);

// The whole lines of a log's text; a last piece without its line end is
// left out and counted in unfinished.
struct AuditLines {
  std::vector<std::string> lines;
  bool unfinished = false;
};
AuditLines SplitAuditLines(std::string_view text);

// What verifying a log found: every whole line checked in order; the first
// that fails, with why.
struct AuditVerdict {
  std::size_t lines = 0;     // whole lines read
  std::size_t firstBad = 0;  // 1-based; 0 when every line holds
  std::string reason;        // why that line fails
  bool unfinished = false;   // a last line without its line end was left out
  std::string lastHash;      // SHA-256 of the last whole line, to note elsewhere
  [[nodiscard]] bool ok() const { return firstBad == 0; }
};
AuditVerdict VerifyAuditText(std::string_view text);

// One line read back for showing; nullopt for a line that is no audit line.
std::optional<AuditEntry> ParseAuditLine(std::string_view line);

// A time given to select lines from (UTC: 2027-01-03, 2027-01-03T08:41,
// 2027-01-03 08:41:53, a "Z" at the end allowed) as the start of the text a
// line's "time" is compared with; nullopt for a text that is no such time.
std::optional<std::string> AuditTimeKey(std::string_view text);

// An entry as people read it: a heading line, then a line for each field.
std::string AuditEntryText(const AuditEntry& entry);
