// get and send: parameter sets and teach tables between the sensor's RAM or
// EEPROM and a parameter file, in the window's own format.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/audit.h"
#include "cli/commands.h"
#include "cli/failure_text.h"
#include "files/audit_trail.h"
#include "files/parameter_file.h"
#include "sensor/transfer.h"

namespace {

std::vector<std::uint16_t> SetsOf(const Options& options) {
  if (options.set) return {*options.set};
  return {0, 1};
}

const char* MemoryName(Memory memory) {
  return memory == Memory::Ram ? "RAM" : "EEPROM";
}

std::string SetName(std::uint16_t set) {
  return "SET" + std::to_string(set);
}

// The sets and tables the sensor holds in memory, one set or both, over content.
Outcome ReadSets(const Options& options, SensorParameters& content) {
  for (const std::uint16_t set : SetsOf(options)) {
    const auto answer = ReadSetInto(options.memory, set, content);
    if (!answer) {
      return SensorFailure("reading " + SetName(set) + " from " + MemoryName(options.memory),
                           answer);
    }
  }
  return Succeeded();
}

Outcome Refused(const std::string& path, const ParaFileRefusal& refusal) {
  return Failure(ExitStatus::FileError,
                 ParaFileRefusalText(path, refusal) +
                     "; nothing was sent. Correct the file, or write a new one with get");
}

bool FileMissing(const std::string& path) {
  std::error_code ec;
  return !std::filesystem::exists(path, ec) && !ec;
}

// The other set of a get of one set comes from the file it replaces, or is
// the start values where there is no file yet. A file that is there and
// refused is left alone: writing over it would lose the set it holds.
Outcome ReadKeptSet(const Options& options, SensorParameters& content) {
  const auto refused = ReadParaFile(options.file, content);
  if (!refused) return Succeeded();
  content = DefaultSensorParameters();
  if (FileMissing(options.file)) return Succeeded();
  return Failure(ExitStatus::FileError,
                 ParaFileRefusalText(options.file, *refused) +
                     "; it was left as it was, with its other set. Correct it, or get both "
                     "sets into a file without --set");
}

}  // namespace

Outcome CheckParameterFile(const Options& options) {
  if (options.command == Command::Diff) return CheckDiffFiles(options);
  SensorParameters content = DefaultSensorParameters();
  if (options.command == Command::Send) {
    if (const auto refused = ReadParaFile(options.file, content)) {
      return Refused(options.file, *refused);
    }
  }
  if (options.command == Command::Get && options.set) return ReadKeptSet(options, content);
  return Succeeded();
}

Outcome GetCommand(const Options& options, const Identity& identity) {
  SensorParameters content = DefaultSensorParameters();
  if (options.set) {
    if (Outcome o = ReadKeptSet(options, content); o.status != ExitStatus::Done) return o;
  }
  if (Outcome o = ReadSets(options, content); o.status != ExitStatus::Done) return o;
  content.source = SensorSource(identity, options.memory);
  if (const int r = WriteParaFile(options.file, content); r < 0) {
    return FileFailure("writing the parameter file", options.file, -r);
  }
  return Succeeded();
}

Outcome SendCommand(const Options& options, const Identity& identity) {
  // The file was judged before the line opened (CheckParameterFile); it is
  // read again over what the sensor holds, so that the words a parameter file
  // does not carry go back as the sensor holds them.
  SensorParameters content = DefaultSensorParameters();
  if (Outcome o = ReadSets(options, content); o.status != ExitStatus::Done) return o;
  const SensorParameters held = content;  // what the sensor held: the audit's before-values
  if (const auto refused = ReadParaFile(options.file, content)) {
    return Refused(options.file, *refused);
  }
  for (const std::uint16_t set : SetsOf(options)) {
    // The window normalises a set before it shows it, and sends what it
    // shows: so does this, and one file gives the sensor the same values
    // from both.
    NormaliseParameterSet(content.set(set));
    const auto answer = SendSetOf(options.memory, set, content);
    const Outcome logged =
        AuditLogged(LogSend(AuditSensorOf(identity), options.memory, set, held, content, answer));
    if (!answer) {
      return SensorFailure("sending " + SetName(set) + " to " + MemoryName(options.memory), answer);
    }
    if (logged.status != ExitStatus::Done) return logged;
  }
  return Succeeded();
}
