/*
 * Turns each change made to a sensor into one audit entry and hands it to AppendAuditEntry, and
 * decides which file that entry goes to. A caller first asks CheckAuditLog whether the change may
 * go on, then reads the old content where that is needed, makes the change, and passes the outcome
 * to the matching Log function. The old content has to be read before the change, since afterwards
 * the sensor no longer holds it. The Log functions share Entry for the common members and Append
 * for the path and the message on failure. Settings, program name, log file and a held preview
 * live in file-level variables, so start-up must set them before the first entry is built.
 */
#include "files/audit_trail.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "files/audit_log.h"
#include "link/frame.h"
#include "link/identification.h"
#include "model/parameter_differences.h"
#include "model/parameter_model.h"
#include "sensor/serial_number.h"
#include "sensor/xflash.h"

AuditSettings auditSettings;

namespace {

constexpr std::string_view kAudit = "AUDIT";
constexpr std::string_view kLogFile = "Log file";
constexpr std::string_view kRequired = "Required";
constexpr std::size_t kPathBuffer = 4096;
// Relative on purpose: joined with / to a base folder it extends that folder, whereas an absolute
// path would replace it.
constexpr std::string_view kLogName = "velmar-vudad/audit.jsonl";

std::string program = "velmar-vudad";

// What a preview read just before a SEND, for that SEND's before-values.
struct HeldBeforeSend {
  Memory to;
  std::uint16_t set;
  // An empty value here is a result too: the preview tried to read and could not. heldBeforeSend
  // being empty means that there was no preview at all.
  std::optional<SensorParameters> read;
};
std::optional<HeldBeforeSend> heldBeforeSend;
std::string logFileGiven;

// In the order of the words in a TeachRow, because RowValue pairs name and word by index.
// Reordering the names would mislabel logged values without any error.
constexpr std::array<const char*, TROW_WORDS> kRowWords = {"FREQ", "AMPL", "AREA",     "VLEN",
                                                           "EXPT", "TOL",  "EXPT-TOL", "GROUP"};
// The position is the baud-rate index that LogBaudRate is given: index 1 stands for 19200, index 4
// for 115200.
constexpr std::array<long, 5> kBaudRates{9600, 19200, 38400, 57600, 115200};

const char* MemoryName(Memory memory) {
  return memory == Memory::Ram ? "RAM" : "EEPROM";
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds. Two readings could straddle a second and
  // join the old second to the new milliseconds. The remainder keeps 0 to 999, which fills the
  // three digits of the text.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  // Room for whatever the fields could hold, so the compiler sees no cut.
  std::array<char, 96> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text.data();
}

// The user from the system's account database by the effective user id,
// never from USER or LOGNAME, which whoever starts the program sets as it
// likes. An id without an account is named by its number.
std::string SystemUser() {
  const uid_t uid = ::geteuid();
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

std::string SystemHost() {
  std::array<char, 256> name{};
  // One byte less than the buffer is offered, so the last one stays zero and a name that was cut
  // short still ends.
  if (::gethostname(name.data(), name.size() - 1) != 0) return "unknown";
  return name.data();
}

// Fills what every kind of change has in common; memory, set and changes are left to the caller.
// The time is that of building the entry, so it falls after the change was tried.
AuditEntry Entry(const AuditSensor& sensor, std::string_view change, bool done,
                 const std::string& failure) {
  AuditEntry entry;
  entry.time = UtcNow();
  entry.user = SystemUser();
  entry.host = SystemHost();
  entry.program = program;
  entry.version = VUDAD_VERSION;
  entry.serialNumber = sensor.serialNumber;
  entry.family = sensor.family;
  entry.change = std::string(change);
  entry.done = done;
  // An empty failure text stands for a change that was done, so a failed one without a reason gets
  // a word of its own.
  if (!done) entry.failure = failure.empty() ? "failed" : failure;
  return entry;
}

std::string NotWritten(const std::string& path, const std::string& reason) {
  return "audit log \"" + path + "\" cannot be written: " + reason;
}

std::string Append(const AuditEntry& entry) {
  const std::string path = AuditLogPath();
  if (path.empty()) return NotWritten(path, "no data folder (neither XDG_DATA_HOME nor HOME)");
  const std::string reason = AppendAuditEntry(path, entry);
  return reason.empty() ? std::string() : NotWritten(path, reason);
}

AuditValue RowValue(const TeachRow& row) {
  AuditValue value = AuditValue::object();
  for (std::size_t i = 0; i < TROW_WORDS; ++i) value[kRowWords[i]] = row[i];
  return value;
}

// "SET0 row 4": the teach grid's row, counted from 1 as a diff counts it.
std::string TeachRowName(std::uint16_t set, std::uint16_t row) {
  return "SET" + std::to_string(set) + " row " + std::to_string(row + 1);
}

AuditValue BytesValue(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const std::uint8_t b : bytes) {
    // High half first, so 0x3A becomes "3a" and the text has two digits for each byte, leading
    // zeros included.
    hex += kHex[b >> 4];
    hex += kHex[b & 0xF];
  }
  return hex;
}

// A value unlike after in every word, so that a comparison lists every
// field: where the sensor's content before a change is not known.
SensorParameters Unlike(const SensorParameters& after) {
  SensorParameters other = after;
  for (auto& set : other.sets) {
    std::array<std::uint16_t, PSET_WORDS> words{};
    std::memcpy(words.data(), &set, sizeof set);
    // The complement differs from its word whatever the value: 3 becomes 65532, 0 becomes 65535. A
    // fixed filler would equal some real value, and that field would then drop out of the
    // comparison. The results are only there to force a difference; LogSend writes null in their
    // place.
    for (auto& word : words) word = static_cast<std::uint16_t>(~word);
    // Both copies move sizeof set bytes, so PSET_WORDS words must cover exactly one parameter set.
    // A set that grows without it would run past the array.
    std::memcpy(&set, words.data(), sizeof set);
  }
  for (auto& table : other.tables) {
    for (auto& row : table.row) {
      for (auto& word : row) word = static_cast<std::uint16_t>(~word);
    }
  }
  return other;
}

// "SET0 Calc-Mode", "SET1 row 4 EXPT": the names a diff shows.
std::string FieldName(const ParameterDifference& d) {
  std::string name = "SET" + std::to_string(d.set) + " ";
  if (d.place == ParameterPlace::TeachCell) name += "row " + std::to_string(d.row + 1) + " ";
  return name + d.name;
}

AuditValue BaudValue(std::uint16_t index) {
  // An index outside the table is logged as null, not as a guessed rate.
  return index < kBaudRates.size() ? AuditValue(kBaudRates[index]) : AuditValue(nullptr);
}

}  // namespace

void ReadAuditSettings(const IniText& store, const std::string& settingsPath) {
  std::string file;
  if (Ini_GetStringIntoBuffer(store, kAudit, kLogFile, &file, kPathBuffer) > 0 && !file.empty()) {
    std::filesystem::path path(file);
    // With settings in /home/op/cfg/v.ini, "../logs/a.jsonl" becomes /home/op/logs/a.jsonl after
    // the normalising below. The result therefore doesn't depend on the folder the program is
    // started from.
    if (path.is_relative()) path = std::filesystem::path(settingsPath).parent_path() / path;
    auditSettings.logFile = path.lexically_normal().string();
  }
  std::int32_t required = 0;
  // Only the value 1 makes the log required; a missing key or any other number sets it to false.
  auditSettings.required = Ini_GetInt(store, kAudit, kRequired, &required) > 0 && required == 1;
}

void ReadAuditSettingsFile(const std::string& path) {
  IniText store = Ini_New(0);
  if (!store || Ini_ReadFromFile(store, path) < 0) return;
  ReadAuditSettings(store, path);
}

void PutAuditSettings(const IniText& store) {
  if (auditSettings.logFile.empty() && !auditSettings.required) return;
  if (!auditSettings.logFile.empty()) Ini_PutString(store, kAudit, kLogFile, auditSettings.logFile);
  // Written as 0 as well once a log file is set, so the section then shows both keys.
  Ini_PutInt(store, kAudit, kRequired, auditSettings.required ? 1 : 0);
}

void SetAuditProgram(std::string_view name) {
  program = std::string(name);
}

void SetAuditLogFile(std::string file) {
  logFileGiven = std::move(file);
}

std::string AuditDefaultLogPath(const char* xdgDataHome, const char* home) {
  const auto usable = [](const char* dir) {
    return dir != nullptr && dir[0] != '\0' && std::filesystem::path(dir).is_absolute();
  };
  if (usable(xdgDataHome)) return (std::filesystem::path(xdgDataHome) / kLogName).string();
  if (usable(home)) return (std::filesystem::path(home) / ".local/share" / kLogName).string();
  return {};
}

std::string AuditLogPath() {
  // Used as given: unlike the settings file's entry, a relative path here is not joined to the
  // settings folder.
  if (!logFileGiven.empty()) return logFileGiven;
  if (!auditSettings.logFile.empty()) return auditSettings.logFile;
  return AuditDefaultLogPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

AuditSensor AuditSensorOf(const Identity& identity) {
  AuditSensor sensor;
  sensor.serialNumber = SerialNumber(identity.hardware.info.serial);
  if (identity.family != nullptr) sensor.family = std::string(identity.family->name);
  return sensor;
}

AuditSensor IdentifiedSensor() {
  AuditSensor sensor;
  sensor.serialNumber = SerialNumber(hwinfo.serial);
  // The family stays empty when the firmware text matches none; the serial number still names the
  // sensor.
  if (const SensorFamily* family = FindSensorFamily(VersionDisplayText(szFirmwareVersion.view()))) {
    sensor.family = std::string(family->name);
  }
  return sensor;
}

AuditGate CheckAuditLog() {
  const std::string path = AuditLogPath();
  const std::string reason = path.empty()
                                 ? std::string("no data folder (neither XDG_DATA_HOME nor HOME)")
                                 : AuditLogWritable(path);
  if (reason.empty()) return {};
  // A message can come with allowed still true: where the log is not required, the caller has
  // something to tell but may go on.
  return {!auditSettings.required, NotWritten(path, reason)};
}

std::optional<SensorParameters> ReadBeforeSend(Memory to, std::uint16_t set) {
  // HoldBeforeSend folds the set to 0 or 1 in the same way, so the comparison below matches for
  // any nonzero set.
  set = set == 0 ? 0 : 1;
  // The exchange empties the holder before the match is tested, so a preview of another memory or
  // set can't survive to a later SEND. A held failed read is returned as nullopt without asking
  // the sensor again.
  if (const auto held = std::exchange(heldBeforeSend, std::nullopt);
      held && held->to == to && held->set == set) {
    return held->read;
  }
  SensorParameters before = DefaultSensorParameters();
  if (!ReadSetInto(to, set, before)) return std::nullopt;
  return before;
}

void HoldBeforeSend(Memory to, std::uint16_t set, const std::optional<SensorParameters>& read) {
  heldBeforeSend = HeldBeforeSend{to, static_cast<std::uint16_t>(set == 0 ? 0 : 1), read};
}

void DropBeforeSend() {
  heldBeforeSend.reset();
}

SensorParameters WorkingCopyOf(std::uint16_t set) {
  SensorParameters value = DefaultSensorParameters();
  value.set(set) = set == 0 ? pset0 : pset1;
  value.table(set) = set == 0 ? ttable0 : ttable1;
  return value;
}

std::optional<TeachRow> ReadBeforeTeach(std::uint16_t row, std::uint16_t set,
                                        std::uint16_t maxVect) {
  // TEACH writes the row of the table in RAM; one frame of the table is enough.
  const auto table = GetTeachTable(ORD_GET_RAM, set == 0 ? 0 : 1);
  if (!table) return std::nullopt;
  // LogTeach limits the row in the same way when a TEACH fails, so the logged name and the values
  // read here belong to the same row.
  return table.value[std::min(row, maxVect)];
}

std::string LogSend(const AuditSensor& sensor, Memory to, std::uint16_t set,
                    const std::optional<SensorParameters>& before, const SensorParameters& after,
                    const Answer<Done>& outcome, std::string_view change) {
  AuditEntry entry = Entry(sensor, change, static_cast<bool>(outcome), outcome.text);
  entry.memory = MemoryName(to);
  set = set == 0 ? 0 : 1;
  entry.set = set;
  // Without a known before, the comparison runs against Unlike(after) and lists the fields of the
  // set. With one, only differing fields appear, and a SEND that alters nothing still gets its
  // line, with an empty list. The after values are logged for a failed SEND too; they are then
  // what was tried, and the outcome tells the two apart.
  for (const ParameterDifference& d :
       Compare(before ? *before : Unlike(after), after, set).fields) {
    entry.changes.push_back(
        {FieldName(d), before ? AuditValue(d.before) : AuditValue(nullptr), AuditValue(d.after)});
  }
  return Append(entry);
}

std::string LogTeach(const AuditSensor& sensor, std::uint16_t row, std::uint16_t set,
                     const std::optional<TeachRow>& before, const Answer<TaughtRow>& outcome,
                     std::uint16_t maxVect) {
  AuditEntry entry = Entry(sensor, "teach", static_cast<bool>(outcome), outcome.text);
  entry.memory = "RAM";
  entry.set = set == 0 ? 0 : 1;
  // A successful TEACH reports the row it wrote, which goes before the one asked for. Index 3 is
  // logged as "row 4".
  const std::uint16_t at = outcome ? outcome.value.row : std::min(row, maxVect);
  entry.changes.push_back({TeachRowName(set == 0 ? 0 : 1, at),
                           before ? RowValue(*before) : AuditValue(nullptr),
                           outcome ? RowValue(outcome.value.words) : AuditValue(nullptr)});
  return Append(entry);
}

std::string LogReset(const AuditSensor& sensor, std::uint16_t code, std::uint16_t set,
                     const Answer<ResetOrder>& outcome) {
  // A failed outcome carries no order, so it is worked out again from code and set to name the
  // spectra that were meant.
  const ResetOrder order = outcome ? outcome.value : ResetOrderOf(code, set);
  // A code that sends nothing changes nothing in the sensor.
  if (outcome && !order.sent) return {};
  AuditEntry entry = Entry(sensor, "reset", static_cast<bool>(outcome), outcome.text);
  entry.memory = "RAM";
  std::uint16_t first = order.argument;
  std::uint16_t last = order.argument;
  // Slots 0 to 4 belong to set 0 and 5 to 9 to set 1. Clearing all of set 1 gives first 5 and last
  // 9, hence five entries; a single argument of 7 leaves both at 7 and gives one entry under set
  // 1.
  if (order.argument == RESET_ALL_SET0) first = 0, last = 4;
  if (order.argument == RESET_ALL_SET1) first = 5, last = 9;
  entry.set = first < 5 ? 0 : 1;
  for (std::uint16_t slot = first; slot <= last; ++slot) {
    entry.changes.push_back({"stored spectrum " + std::to_string(slot), AuditValue(nullptr),
                             outcome ? AuditValue("cleared") : AuditValue(nullptr)});
  }
  return Append(entry);
}

std::string LogBaudRate(const AuditSensor& sensor, std::uint16_t beforeIndex,
                        std::uint16_t afterIndex, const Answer<Done>& outcome) {
  AuditEntry entry = Entry(sensor, "baud-rate", static_cast<bool>(outcome), outcome.text);
  entry.changes.push_back({"RS-232 baud rate", BaudValue(beforeIndex),
                           outcome ? BaudValue(afterIndex) : BaudValue(beforeIndex)});
  return Append(entry);
}

std::string LogFlashWrite(const AuditSensor& sensor, std::uint16_t address,
                          const std::optional<std::vector<std::uint8_t>>& before,
                          std::span<const std::uint8_t> bytes, const Answer<Done>& outcome) {
  AuditEntry entry = Entry(sensor, "flash-write", static_cast<bool>(outcome), outcome.text);
  // No more than one transfer's worth is logged, and the count in the field name is this limited
  // one, so it agrees with the bytes in "after".
  const std::size_t count = std::min(bytes.size(), XFLASH_TRANSFER_MAX);
  std::array<char, 32> field{};
  std::snprintf(field.data(), field.size(), "XFLASH 0x%04X+%zu", address, count);
  entry.changes.push_back({field.data(), before ? BytesValue(*before) : AuditValue(nullptr),
                           BytesValue(bytes.first(count))});
  return Append(entry);
}

std::string LogFlashErase(const AuditSensor& sensor, std::uint16_t pageAddress,
                          const Answer<Done>& outcome) {
  AuditEntry entry = Entry(sensor, "flash-erase", static_cast<bool>(outcome), outcome.text);
  std::array<char, 32> field{};
  std::snprintf(field.data(), field.size(), "XFLASH page 0x%04X", pageAddress);
  entry.changes.push_back(
      {field.data(), AuditValue(nullptr), outcome ? AuditValue("erased") : AuditValue(nullptr)});
  return Append(entry);
}

std::string LogVideoThreshold(const AuditSensor& sensor, Memory to, std::uint16_t value,
                              const Answer<Done>& outcome) {
  AuditEntry entry = Entry(sensor, "video-threshold", static_cast<bool>(outcome), outcome.text);
  entry.memory = MemoryName(to);
  // The old threshold is not among the arguments, so "before" is null on every such line; "after"
  // holds the requested value even when the change failed.
  entry.changes.push_back({"video threshold", AuditValue(nullptr), AuditValue(value)});
  return Append(entry);
}
