/*
 * Turns a sensor's backup into one INI text and back. Writing joins three texts in a fixed order:
 * the BACKUP section, the RAM's parameter text, and the EEPROM's parameter text with its section
 * names prefixed. Reading parses the joined text twice, once as it stands for the identity and the
 * RAM, and once with the sections renamed so that the EEPROM's take the plain names. Both memories
 * thus pass through the same parameter file code. A refusal comes back as one line of text, and
 * the first problem met ends the reading.
 */
#include "files/backup_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include "files/atomic_file.h"
#include "files/ini_store.h"
#include "files/ini_text.h"
#include "files/parameter_file.h"
#include "files/whole_file.h"

namespace {

constexpr std::string_view kBackupSection = "BACKUP";
constexpr std::string_view kEepromPrefix = "EEPROM ";
// What the RAM's sections are called while the EEPROM's are read.
constexpr std::string_view kAsidePrefix = "RAM ";
// The longest text value read back.
constexpr std::size_t kLongestText = 1024;

// The section name of a line "[NAME]" (blanks before it allowed), or nothing.
std::optional<std::string_view> SectionLine(std::string_view line, std::size_t& open) {
  // open receives the position of the first character that is not a blank, and RenameSections
  // needs it to keep the indentation. It is npos for a blank line, so it counts only when a name
  // is returned.
  open = line.find_first_not_of(" \t");
  if (open == std::string_view::npos || line[open] != '[') return std::nullopt;
  const std::size_t close = line.find(']', open);
  if (close == std::string_view::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// Folds the ASCII letters alone, whatever the locale: "eeprom PSET0" matches the prefix "EEPROM ",
// blank included.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The text with every section renamed: a name the rename gives nothing for
// keeps its own.
template <typename Rename>
std::string RenameSections(std::string_view text, Rename rename) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    // end lies just past the newline, so line endings are copied unchanged, and a last line
    // without a newline runs to the end of the text.
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    std::size_t open = 0;
    if (const auto name = SectionLine(line, open)) {
      // The line is rebuilt around the name: for "  [PSET0]" open is 2, so "  [" is copied, then
      // the new name, then everything from "]" on.
      out += line.substr(0, open + 1);
      out += rename(*name);
      out += line.substr(open + 1 + name->size());
    } else {
      out += line;
    }
    at = end;
  }
  return out;
}

// Builds the whole form of one memory in a store of its own, so RAM and EEPROM can use the same
// section names until WriteBackupFile joins their texts.
std::optional<std::string> ParametersText(const SensorParameters& value) {
  IniText store = Ini_New(0);
  if (!store) return std::nullopt;
  PutParaTags(store, value, ParaFileForm::Whole);
  std::string text;
  if (Ini_WriteToBytes(store, &text) < 0) return std::nullopt;
  return text;
}

// The keys here must match those ReadBackupFile asks for, since a key it cannot find refuses the
// whole file.
void PutIdentity(const IniText& store, const BackupIdentity& id) {
  const auto text = [&store](std::string_view key, const std::string& value) {
    Ini_PutString(store, kBackupSection, key, value);
  };
  Ini_PutInt(store, kBackupSection, "Serial-No", id.kind.serial);
  text("Family", id.kind.family);
  text("Version", id.version);
  Ini_PutInt(store, kBackupSection, "Firmware", id.firmware);
  Ini_PutInt(store, kBackupSection, "Hardware-Type", id.kind.hardwareType);
  text("Identification", std::to_string(id.identification));
  text("Board", std::to_string(id.board));
  Ini_PutInt(store, kBackupSection, "Pixels", id.kind.pixels);
  text("Connection", id.connection);
  text("Time", ParameterTimeText(id.time));
}

// Reads the identity; the key at fault and why, or nothing.
class IdentityReader {
 public:
  explicit IdentityReader(const IniText& store) : store_(store) {}

  // Once a problem is recorded, this and the other readers return at once, so the message names
  // the first key at fault in the order of the calls. On failure the target keeps its old value.
  template <typename T>
  void Number(std::string_view key, T& into) {
    if (!problem_.empty()) return;
    std::string text;
    if (Ini_GetStringIntoBuffer(store_, kBackupSection, key, &text, kLongestText) <= 0) {
      problem_ = std::string(key) + " missing";
      return;
    }
    std::int64_t value = 0;
    const char* first = text.data();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
    if (!text.empty() && text.front() == '+') ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // The number is parsed in 64 bits and then held against the target's own range: 4294967296
    // parses, but is one too many for a 32-bit unsigned field and is refused. Text left over after
    // the digits is refused too.
    if (ec != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
      problem_ = std::string(key) + " = " + text + ": not a whole number from " +
                 std::to_string(std::numeric_limits<T>::min()) + " to " +
                 std::to_string(std::numeric_limits<T>::max());
      return;
    }
    into = static_cast<T>(value);
  }

  void Text(std::string_view key, std::string& into) {
    if (!problem_.empty()) return;
    // An empty read alone does not make the key missing: it is accepted when Ini_ItemWithoutValue
    // returns something other than 0. Number has no such exception.
    if (Ini_GetStringIntoBuffer(store_, kBackupSection, key, &into, kLongestText) <= 0 &&
        Ini_ItemWithoutValue(store_, kBackupSection, key) == 0) {
      problem_ = std::string(key) + " missing";
    }
  }

  void Time(std::string_view key, std::chrono::system_clock::time_point& into) {
    std::string text;
    Text(key, text);
    if (!problem_.empty()) return;
    const auto time = ParameterTimeFromText(text);
    if (!time) {
      problem_ = std::string(key) + " = " + text + ": not a time as 2027-01-03T11:36:46Z";
      return;
    }
    into = *time;
  }

  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  const IniText& store_;
  std::string problem_;
};

std::string Refused(const std::string& path, const std::string& why) {
  return "Backup file \"" + path + "\" refused: " + why;
}

}  // namespace

std::string BackupFileName(std::uint16_t serialNumber) {
  return std::to_string(serialNumber) + ".ini";
}

// The complete text is built in memory first, so a failure up to that point returns before the
// file at path is touched.
int WriteBackupFile(const std::string& path, const SensorBackup& backup) {
  IniText identity = Ini_New(0);
  if (!identity) return -ENOMEM;
  PutIdentity(identity, backup.identity);
  std::string text;
  if (Ini_WriteToBytes(identity, &text) < 0) return -ENOMEM;
  const auto ram = ParametersText(backup.ram);
  const auto eeprom = ParametersText(backup.eeprom);
  if (!ram || !eeprom) return -ENOMEM;
  text += *ram;
  text += RenameSections(*eeprom, [](std::string_view name) {
    return std::string(kEepromPrefix) + std::string(name);
  });
  return WriteFileAtomically(path, text);
}

// The fields of backup are filled as the reading goes on, so after a refusal it may hold part of
// the file. Use it only when nothing was returned.
std::optional<std::string> ReadBackupFile(const std::string& path, SensorBackup& backup) {
  std::string text;
  if (const int r = ReadWholeFile(path, &text); r < 0) {
    return Refused(path, "cannot be read (" + std::string(std::strerror(-r)) + ")");
  }
  IniText store = Ini_New(0);
  if (!store || Ini_ReadFromBytes(store, text) < 0) return Refused(path, "out of memory");
  if (Ini_SectionExists(store, kBackupSection) <= 0) {
    return Refused(path, "no section BACKUP: not a backup file (backup writes them)");
  }
  IdentityReader id(store);
  BackupIdentity& identity = backup.identity;
  id.Number("Serial-No", identity.kind.serial);
  id.Text("Family", identity.kind.family);
  id.Text("Version", identity.version);
  id.Number("Firmware", identity.firmware);
  id.Number("Hardware-Type", identity.kind.hardwareType);
  id.Number("Identification", identity.identification);
  id.Number("Board", identity.board);
  id.Number("Pixels", identity.kind.pixels);
  id.Text("Connection", identity.connection);
  id.Time("Time", identity.time);
  // One check is enough for all the calls above, because the reader keeps its first problem and
  // skips the rest.
  if (!id.problem().empty()) return Refused(path, "[BACKUP] " + id.problem());

  // Both memories, each read as the whole parameter file it was written as.
  const auto readMemory = [&path](const IniText& from, const char* memory,
                                  SensorParameters& into) -> std::optional<std::string> {
    if (const auto refused = ReadParaStore(from, path, into)) {
      // The refusal text of a parameter file names the path itself. What follows "refused: " (9
      // characters) is kept, so that the line names the file once and can say which memory was at
      // fault.
      std::string why = ParaFileRefusalText(path, *refused);
      return "Backup file \"" + path + "\" refused, its " + memory + ": " +
             why.substr(why.find("refused: ") + 9);
    }
    if (into.source.fileWordsOnly) {
      return Refused(path, std::string("its ") + memory +
                               " lacks the words a backup carries (no section SOURCE)");
    }
    return std::nullopt;
  };
  if (auto refused = readMemory(store, "RAM", backup.ram)) return refused;
  IniText eeprom = Ini_New(0);
  // The two renames work together: [EEPROM PSET0] becomes [PSET0], while the RAM's own [PSET0]
  // moves aside to [RAM PSET0]. Without the second, both memories would claim the same section
  // names in this store.
  const std::string eepromText = RenameSections(text, [](std::string_view name) {
    return StartsWithNoCase(name, kEepromPrefix) ? std::string(name.substr(kEepromPrefix.size()))
                                                 : std::string(kAsidePrefix) + std::string(name);
  });
  if (!eeprom || Ini_ReadFromBytes(eeprom, eepromText) < 0) return Refused(path, "out of memory");
  if (auto refused = readMemory(eeprom, "EEPROM", backup.eeprom)) return refused;
  return std::nullopt;
}
