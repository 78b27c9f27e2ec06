// backup: a sensor's RAM and EEPROM, both sets with their tables, and who it
// is, into a file of its own named by its serial number; or many sensors,
// each by a run of this program of its own, some at a time.
//
// The line to a sensor is one per process, so many sensors at once means
// many processes: each is this program again with the sensor's connection
// options and backup --dir, the one-sensor form, and it ends as it always
// does, with its exit status and its one line on standard error. One that
// hangs or dies costs only its own place; the others go on.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "cli/child_runs.h"
#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/sensor_line.h"
#include "cli/sensor_list.h"
#include "cli/standard_output.h"
#include "cli/termination.h"
#include "files/backup_file.h"
#include "files/whole_file.h"
#include "sensor/serial_number.h"
#include "sensor/transfer.h"

namespace {

constexpr const char* kMemoryNames[] = {"RAM", "EEPROM"};

Outcome MakeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    return Failure(ExitStatus::FileError,
                   "the backup folder \"" + dir + "\" cannot be made: " +
                       (ec ? ec.message() : std::string("a file of that name is in the way")) +
                       "; give another with --dir");
  }
  return Succeeded();
}

// One sensor's outcome, for the summary.
struct SensorResult {
  std::string serial = "-";
  std::string result;
  bool ok = false;
};

// The reason the one line on a child's standard error gives, without the
// program's name before it.
std::string ChildReason(const ChildEnd& end) {
  if (!end.startFailure.empty()) return "could not be started: " + end.startFailure;
  if (end.signal != 0) return "ended by signal " + std::to_string(end.signal);
  std::string err = end.err;
  while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
  err = err.substr(err.rfind('\n') == std::string::npos ? 0 : err.rfind('\n') + 1);
  const std::string prefix = std::string(kProgramName) + ": ";
  if (err.starts_with(prefix)) err.erase(0, prefix.size());
  return err.empty() ? std::string("no reason given") : err;
}

SensorResult ResultOf(const ChildEnd& end) {
  SensorResult result;
  if (end.status != 0) {
    result.result = "failed";
    if (end.status > 0) result.result += " (status " + std::to_string(end.status) + ")";
    result.result += ": " + ChildReason(end);
    return result;
  }
  // The one-sensor backup names the file it wrote, and the file its serial number.
  result.result = end.out.substr(0, end.out.find('\n'));
  result.serial = std::filesystem::path(result.result).stem().string();
  result.ok = !result.result.empty();
  if (!result.ok) result.result = "failed: no backup file named";
  return result;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string SummaryTable(const std::vector<SensorEntry>& sensors,
                         const std::vector<SensorResult>& results) {
  std::size_t nameWidth = 6;
  for (const SensorEntry& sensor : sensors) nameWidth = std::max(nameWidth, sensor.name.size());
  const auto row = [&](const std::string& name, const std::string& serial,
                       const std::string& result) {
    return Padded(name, nameWidth + 2) + Padded(serial, 8) + result + "\n";
  };
  std::string text = row("SENSOR", "SERIAL", "BACKUP");
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    text += row(sensors[i].name, results[i].serial, results[i].result);
  }
  return text;
}

// Two lines that reach the same sensor write the same file: neither backup
// can be trusted to be the one the file holds.
void MarkSameSerials(const std::vector<SensorEntry>& sensors, std::vector<SensorResult>& results) {
  std::map<std::string, std::vector<std::size_t>> bySerial;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].ok) bySerial[results[i].serial].push_back(i);
  }
  for (const auto& [serial, lines] : bySerial) {
    if (lines.size() < 2) continue;
    std::string names;
    for (const std::size_t i : lines) names += (names.empty() ? "" : ", ") + sensors[i].name;
    for (const std::size_t i : lines) {
      results[i].ok = false;
      results[i].result = "failed: " + names + " are the same sensor (serial " + serial +
                          "); its file holds one of them";
    }
  }
}

}  // namespace

Outcome BackupCommand(const Options& options, const Identity& identity) {
  if (Outcome o = MakeFolder(options.dir); o.status != ExitStatus::Done) return o;
  SensorBackup backup;
  const SensorKind kind = KindOf(identity);
  backup.identity.kind = kind;
  backup.identity.version = identity.version.display;
  backup.identity.firmware = identity.hardware.info.firmware;
  backup.identity.identification = identity.hardware.info.identification;
  backup.identity.board = identity.hardware.info.board;
  backup.identity.connection = SensorLineName();
  backup.identity.time =
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  const Memory memories[] = {Memory::Ram, Memory::Eeprom};
  for (int m = 0; m < 2; ++m) {
    const auto answer = ReadSensorParameters(memories[m], SensorSource(identity, memories[m]));
    if (!answer) {
      return SensorFailure(std::string("reading both sets from ") + kMemoryNames[m], answer);
    }
    (m == 0 ? backup.ram : backup.eeprom) = answer.value;
  }
  const std::string path =
      (std::filesystem::path(options.dir) / BackupFileName(kind.serial)).string();
  if (const int r = WriteBackupFile(path, backup); r < 0) {
    return FileFailure("writing the backup file", path, -r);
  }
  return OutputOutcome(WriteOutput(path + "\n"));
}

Outcome BackupSensorsCommand(const Options& options) {
  std::string text;
  if (const int r = ReadWholeFile(options.sensorsFile, &text); r < 0) {
    return FileFailure("reading the sensors file", options.sensorsFile, -r);
  }
  const SensorList list = ParseSensorList(text);
  if (!list.refusals.empty()) {
    std::string why;
    for (const std::string& refusal : list.refusals) why += (why.empty() ? "" : "; ") + refusal;
    return Failure(ExitStatus::FileError, "the sensors file \"" + options.sensorsFile +
                                              "\" was refused, nothing was backed up: " + why);
  }
  if (Outcome o = MakeFolder(options.dir); o.status != ExitStatus::Done) return o;
  const std::string self = OwnExecutable();
  if (self.empty()) {
    return Failure(ExitStatus::FileError,
                   "this program cannot find its own file to run for each "
                   "sensor (/proc/self/exe)");
  }
  std::vector<ChildRun> runs;
  for (const SensorEntry& sensor : list.sensors) {
    ChildRun run;
    run.argv.push_back(self);
    run.argv.insert(run.argv.end(), sensor.lineArgs.begin(), sensor.lineArgs.end());
    run.argv.insert(run.argv.end(), {"backup", "--dir", options.dir});
    runs.push_back(std::move(run));
  }
  const std::vector<ChildEnd> ends = RunChildren(runs, options.jobs, TerminationWakeFd());
  std::vector<SensorResult> results;
  for (const ChildEnd& end : ends) results.push_back(ResultOf(end));
  MarkSameSerials(list.sensors, results);
  if (Outcome o = OutputOutcome(WriteOutput(SummaryTable(list.sensors, results)));
      o.status != ExitStatus::Done) {
    return o;
  }
  if (TerminationRequested()) return TerminationOutcome();
  std::string failed;
  std::size_t count = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].ok) continue;
    ++count;
    failed += (failed.empty() ? "" : ", ") + list.sensors[i].name;
  }
  if (count == 0) return Succeeded();
  return Failure(ExitStatus::NotAllBackedUp,
                 std::to_string(count) + " of " + std::to_string(results.size()) +
                     " sensors not backed up: " + failed + "; the table above says why");
}
