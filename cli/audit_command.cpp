// audit verify and audit show: the audit log checked line by line, and read.

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/audit.h"
#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "files/audit_log.h"
#include "files/audit_trail.h"
#include "files/connection_settings.h"
#include "ui/utility.h"

namespace {

// The whole log; nullopt with the reason when it cannot be read.
std::optional<std::string> ReadLog(const std::string& path, Outcome& failed) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A stream that fails to open need not set errno, so a zero there is told as ENOENT instead of
    // as an error without a cause.
    failed = FileFailure("reading the audit log", path, errno != 0 ? errno : ENOENT);
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing and sets failbit on text, but str() still returns an empty
  // string: an empty log counts as read, and the caller gets a value, not nullopt.
  text << in.rdbuf();
  return text.str();
}

std::string LogFile(const Options& options) {
  return options.file.empty() ? AuditLogPath() : options.file;
}

// Stops at the first line that breaks the chain and ends with AuditBroken. An unfinished last line
// alone does not fail the check: it adds a remark to the report, and the command's end then
// depends on the output being written.
Outcome Verify(const Options& options) {
  const std::string path = LogFile(options);
  Outcome failed;
  const auto text = ReadLog(path, failed);
  if (!text) return failed;
  const AuditVerdict verdict = VerifyAuditText(*text);
  if (!verdict.ok()) {
    return Failure(ExitStatus::AuditBroken,
                   "audit log \"" + path + "\" fails at line " + std::to_string(verdict.firstBad) +
                       ": " + verdict.reason +
                       "; the lines before it hold, that line and those after cannot be trusted");
  }
  std::string report = path + ": " + std::to_string(verdict.lines) + " lines, the chain holds";
  if (!verdict.lastHash.empty()) report += "; last line's SHA-256 " + verdict.lastHash;
  report += "\n";
  if (verdict.unfinished) {
    report += "an unfinished last line (a write cut short) is not part of the log\n";
  }
  return OutputOutcome(WriteOutput(report));
}

Outcome Show(const Options& options) {
  const std::string path = LogFile(options);
  Outcome failed;
  const auto text = ReadLog(path, failed);
  if (!text) return failed;
  // value() throws when there is no key, so a time that AuditTimeKey cannot turn into one must be
  // refused before Show is called.
  const std::string since =
      options.auditSince.empty() ? std::string() : AuditTimeKey(options.auditSince).value();
  std::string shown;
  const AuditLines split = SplitAuditLines(*text);
  for (std::size_t i = 0; i < split.lines.size(); ++i) {
    const auto entry = ParseAuditLine(split.lines[i]);
    if (!entry) {
      shown += "line " + std::to_string(i + 1) + ": not an audit line\n";
      continue;
    }
    if (options.auditSensor && entry->serialNumber != *options.auditSensor) continue;
    // The bound is inclusive: an entry whose time equals the key is shown.
    if (!since.empty() && entry->time < since) continue;
    shown += AuditEntryText(*entry);
  }
  return OutputOutcome(WriteOutput(shown));
}

}  // namespace

void UseAuditSettings(const Options& options) {
  SetAuditProgram(kProgramName);
  const std::string settings = options.line.settingsFile.empty()
                                   ? CurrentSettingsFile(GetProjectDir())
                                   : options.line.settingsFile;
  ReadAuditSettingsFile(settings);
  // Set after the settings file is read, so that --audit wins over the place given there.
  if (!options.auditFile.empty()) SetAuditLogFile(options.auditFile);
}

bool ChangesTheSensor(Command command) {
  return command == Command::Send || command == Command::Teach || command == Command::Reset ||
         command == Command::Restore;
}

Outcome CheckAuditBeforeChange() {
  const AuditGate gate = CheckAuditLog();
  // An empty text means there is nothing to tell, and the change may go on.
  if (gate.told.empty()) return Succeeded();
  if (!gate.allowed) {
    return Failure(ExitStatus::AuditNotWritten,
                   gate.told + "; nothing was changed: the settings require the audit log " +
                       "([AUDIT] Required = 1). Make it writable, or give another with --audit");
  }
  WriteNotice(gate.told + "; the change goes on unlogged");
  return Succeeded();
}

// Runs when the sensor has already been changed, so a failure here undoes nothing; it only alters
// how the command ends.
Outcome AuditLogged(const std::string& told) {
  if (told.empty()) return Succeeded();
  if (auditSettings.required) {
    return Failure(ExitStatus::AuditNotWritten,
                   told + "; the change was made, but is not in the audit log");
  }
  WriteNotice(told + "; this change is not in the audit log");
  return Succeeded();
}

Outcome AuditCommand(const Options& options) {
  // Every action other than Verify ends in Show, so a new AuditAction needs its own branch here.
  return options.auditAction == AuditAction::Verify ? Verify(options) : Show(options);
}
