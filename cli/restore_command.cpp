// restore: a backup written into a sensor, both memories, every word as the
// backup holds it, once the sensor has been found to be the one the backup
// is for: the same sensor (its serial number), one of the same kind that
// replaces it (family, hardware type and pixel count), or, confirmed, any.

#include <string>

#include "cli/audit.h"
#include "cli/commands.h"
#include "cli/failure_text.h"
#include "files/audit_trail.h"
#include "files/backup_file.h"
#include "sensor/sensor_fit.h"
#include "sensor/serial_number.h"
#include "sensor/transfer.h"

namespace {

FitCheck FitCheckOf(RestoreCheck check) {
  switch (check) {
    case RestoreCheck::Identical:
      return FitCheck::Identical;
    case RestoreCheck::Type:
      return FitCheck::Type;
    case RestoreCheck::None:
      break;
  }
  return FitCheck::None;
}

Outcome ReadBackup(const Options& options, SensorBackup& backup) {
  if (const auto refused = ReadBackupFile(options.file, backup)) {
    return Failure(ExitStatus::FileError, *refused + "; nothing was written to the sensor");
  }
  return Succeeded();
}

std::string Hint(RestoreCheck check) {
  return check == RestoreCheck::Identical
             ? "restore it onto the sensor it was made of, or give --check type for a "
               "replacement of the same family, hardware type and pixel count"
             : "restore it onto a sensor of the same family, hardware type and pixel count, or "
               "give --check none --confirm to write it into this one all the same";
}

}  // namespace

Outcome CheckRestoreFile(const Options& options) {
  if (options.command != Command::Restore) return Succeeded();
  SensorBackup backup;
  return ReadBackup(options, backup);
}

Outcome RestoreCommand(const Options& options, const Identity& identity) {
  SensorBackup backup;
  if (Outcome o = ReadBackup(options, backup); o.status != ExitStatus::Done) return o;
  const std::string differs =
      FitRefusal(backup.identity.kind, KindOf(identity), FitCheckOf(options.check));
  if (!differs.empty()) {
    return Failure(ExitStatus::Refused, "restore refused, nothing was written: the backup \"" +
                                            options.file + "\" does not fit this sensor (" +
                                            differs + "); " + Hint(options.check));
  }
  // RAM first: should the line fail on the way, the EEPROM still holds what
  // the sensor starts with, whole.
  const struct {
    Memory memory;
    const char* name;
    const SensorParameters& value;
  } targets[] = {{Memory::Ram, "RAM", backup.ram}, {Memory::Eeprom, "EEPROM", backup.eeprom}};
  for (const auto& target : targets) {
    const std::string after = target.memory == Memory::Eeprom ? " (RAM restored already)" : "";
    // What the memory held, for the audit log's before-values.
    const auto held = ReadSensorParameters(target.memory, SensorSource(identity, target.memory));
    if (!held) {
      return SensorFailure(std::string("reading what ") + target.name + " holds" + after, held);
    }
    for (std::uint16_t set = 0; set < 2; ++set) {
      const auto answer = SendSetOf(target.memory, set, target.value);
      const Outcome logged = AuditLogged(LogRestore(AuditSensorOf(identity), target.memory, set,
                                                    held.value, target.value, answer));
      if (!answer) {
        return SensorFailure("restoring SET" + std::to_string(set) + " to " + target.name + after,
                             answer);
      }
      if (logged.status != ExitStatus::Done) return logged;
    }
  }
  return Succeeded();
}
