#pragma once
// Who changed what in which sensor: the audit line of every change either
// front end makes (SEND, TEACH, RESET, the baud-rate change, the flash write,
// a restore, the video threshold), built here below both front ends, one
// function per kind of change, so that a front end's call site is one line.
// Where the log is, who is named in it, and whether a change may go on when
// the log cannot be written are kept here too.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/ini_store.h"
#include "model/parameter_set.h"
#include "model/sensor_parameters.h"
#include "model/teach_table.h"
#include "sensor/commands.h"
#include "sensor/identify.h"
#include "sensor/transfer.h"

// Where the log goes and what happens when it cannot be written: the
// [AUDIT] section of the settings file. Empty logFile: the default.
struct AuditSettings {
  std::string logFile;
  // Changes stop while the log cannot be written.
  bool required = false;
};
extern AuditSettings auditSettings;

// The [AUDIT] section of store into auditSettings; a relative "Log file" is
// taken from the folder of settingsPath. Missing keys keep the start values.
void ReadAuditSettings(const IniText& store, const std::string& settingsPath);
// The same from the settings file at path (the command line's); a missing
// or unreadable file leaves the start values.
void ReadAuditSettingsFile(const std::string& path);
// auditSettings into store as its own section; nothing while they are at
// their start values, so the file stays as it always was.
void PutAuditSettings(const IniText& store);

// The program the lines name ("velmar-vudad", "velmar-vudad-cli"), set once
// at start-up, and a log file given on its command line (--audit FILE),
// which goes before the settings file's.
void SetAuditProgram(std::string_view program);
void SetAuditLogFile(std::string file);

// $XDG_DATA_HOME/velmar-vudad/audit.jsonl, else
// $HOME/.local/share/velmar-vudad/audit.jsonl (a relative or empty variable
// counts as unset); empty when neither is usable.
std::string AuditDefaultLogPath(const char* xdgDataHome, const char* home);
// The log the lines go to now: --audit FILE, else the settings file's, else
// the default.
std::string AuditLogPath();

// The sensor a change is made to, as the lines name it.
struct AuditSensor {
  std::uint16_t serialNumber = 0;
  std::string family;
};
AuditSensor AuditSensorOf(const Identity& identity);
// The sensor the identification globals (hwinfo, szFirmwareVersion) describe:
// the one the window identified last.
AuditSensor IdentifiedSensor();

// Before a change: whether it may go on. When the log cannot be written,
// told holds the line to tell ("audit log "FILE" cannot be written: REASON"),
// and allowed is false only where the settings require the log.
struct AuditGate {
  bool allowed = true;
  std::string told;
};
AuditGate CheckAuditLog();

// What the sensor holds before a change, where the program does not hold it
// already: the target memory's set and table before a SEND, the RAM row
// before a TEACH. nullopt when it could not be read (the line then shows
// null for "before").
// A SEND takes what was read of its memory and set by HoldBeforeSend just
// before it (the window's preview) instead of reading it again; anything
// held goes with the next ReadBeforeSend, taken or not.
std::optional<SensorParameters> ReadBeforeSend(Memory to, std::uint16_t set);
// What a front end read of memory `to` and set `set` right before the SEND
// it is about to make (nullopt: it could not be read, and the line says
// null); DropBeforeSend when that SEND is not made after all.
void HoldBeforeSend(Memory to, std::uint16_t set, const std::optional<SensorParameters>& read);
void DropBeforeSend();
std::optional<TeachRow> ReadBeforeTeach(std::uint16_t row, std::uint16_t set,
                                        std::uint16_t maxVect = MAXVECT);

// The entries. Each appends its line, done or failed by the outcome, and
// returns what to tell when the line could not be written (empty when it
// was).
// SEND of set `set` of after: the fields of that set in which after differs
// from before (every field, with before null, where before is not known).
// change names the kind of change: "send", or "restore" for a backup written
// back (LogRestore).
std::string LogSend(const AuditSensor& sensor, Memory to, std::uint16_t set,
                    const std::optional<SensorParameters>& before, const SensorParameters& after,
                    const Answer<Done>& outcome, std::string_view change = "send");
inline std::string LogRestore(const AuditSensor& sensor, Memory to, std::uint16_t set,
                              const std::optional<SensorParameters>& before,
                              const SensorParameters& after, const Answer<Done>& outcome) {
  return LogSend(sensor, to, set, before, after, outcome, "restore");
}
// The window's working copy of set `set` (pset0/ttable0 or pset1/ttable1)
// as the value LogSend takes.
SensorParameters WorkingCopyOf(std::uint16_t set);
std::string LogTeach(const AuditSensor& sensor, std::uint16_t row, std::uint16_t set,
                     const std::optional<TeachRow>& before, const Answer<TaughtRow>& outcome,
                     std::uint16_t maxVect = MAXVECT);
std::string LogReset(const AuditSensor& sensor, std::uint16_t code, std::uint16_t set,
                     const Answer<ResetOrder>& outcome);
std::string LogBaudRate(const AuditSensor& sensor, std::uint16_t beforeIndex,
                        std::uint16_t afterIndex, const Answer<Done>& outcome);
std::string LogFlashWrite(const AuditSensor& sensor, std::uint16_t address,
                          const std::optional<std::vector<std::uint8_t>>& before,
                          std::span<const std::uint8_t> bytes, const Answer<Done>& outcome);
std::string LogFlashErase(const AuditSensor& sensor, std::uint16_t pageAddress,
                          const Answer<Done>& outcome);
std::string LogVideoThreshold(const AuditSensor& sensor, Memory to, std::uint16_t value,
                              const Answer<Done>& outcome);
