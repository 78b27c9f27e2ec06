#include "files/audit_log.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/unique_fd.h"

namespace {

using Json = nlohmann::ordered_json;

// What follows the text a line's own hash covers: ,"sha256":"<64 hex>"}
constexpr std::string_view kOwnHashMember = ",\"sha256\":\"";
constexpr std::size_t kHashDigits = 64;
constexpr std::size_t kOwnHashTail = kOwnHashMember.size() + kHashDigits + 2;
constexpr std::string_view kPrevMember = "\"prev\":\"";

std::string Reason(int error) {
  return std::strerror(error);
}

bool IsHash(std::string_view text) {
  if (text.size() != kHashDigits) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Bytes that are not UTF-8 (a host or user name of another encoding) become
// U+FFFD rather than failing the line.
std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json OptionalText(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// The folder of path, made when missing (a log in a folder that is not there
// yet, such as the user's data folder on a new account).
int MakeFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return 0;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return ec ? ec.value() : 0;
}

UniqueFd OpenForAppend(const std::string& path, int& error, bool& created) {
  error = MakeFolderOf(path);
  if (error != 0) return {};
  struct stat st {};
  created = ::stat(path.c_str(), &st) != 0;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    error = errno;
    return {};
  }
  if (::fstat(fd.get(), &st) != 0) {
    error = errno;
    return {};
  }
  // A device or a pipe takes the lines as a sink (/dev/null keeps no log).
  if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return {};
  }
  return fd;
}

bool RegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Reads count bytes at offset; false on a short read.
bool ReadAt(int fd, off_t offset, char* into, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::pread(fd, into, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Where the last line end before `end` stands (offset of the '\n'), or -1.
off_t LastLineEndBefore(int fd, off_t end) {
  constexpr off_t kChunk = 4096;
  std::array<char, kChunk> buffer{};
  while (end > 0) {
    const off_t start = end > kChunk ? end - kChunk : 0;
    const auto count = static_cast<std::size_t>(end - start);
    if (!ReadAt(fd, start, buffer.data(), count)) return -2;
    for (std::size_t i = count; i > 0; --i) {
      if (buffer[i - 1] == '\n') return start + static_cast<off_t>(i - 1);
    }
    end = start;
  }
  return -1;
}

// The hash the next line names as its predecessor, after cutting off a
// last line a crash left without its line end. Empty on a read error.
std::string PreviousHash(int fd, int& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return {};
  }
  off_t size = st.st_size;
  if (size == 0) return std::string(AUDIT_FIRST_PREV);
  char last = 0;
  if (!ReadAt(fd, size - 1, &last, 1)) {
    error = EIO;
    return {};
  }
  if (last != '\n') {
    // Never reported done: its change told the operator the log failed.
    const off_t end = LastLineEndBefore(fd, size);
    if (end == -2) {
      error = EIO;
      return {};
    }
    size = end + 1;
    if (::ftruncate(fd, size) != 0) {
      error = errno;
      return {};
    }
    if (size == 0) return std::string(AUDIT_FIRST_PREV);
  }
  const off_t before = LastLineEndBefore(fd, size - 1);
  if (before == -2) {
    error = EIO;
    return {};
  }
  const off_t start = before + 1;
  std::string line(static_cast<std::size_t>(size - 1 - start), '\0');
  if (!line.empty() && !ReadAt(fd, start, line.data(), line.size())) {
    error = EIO;
    return {};
  }
  return Sha256Hex(line);
}

// The folder entry of a new file must reach the disk too, or a crash could
// lose the file with its first line.
void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  // One write: O_APPEND puts it at the end whole; a loop only for the rare
  // short write, which the lock keeps from interleaving with another writer.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string NumberText(const Json& value) {
  if (value.is_null()) return "?";
  if (value.is_string()) return value.get<std::string>();
  return Dump(value);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

std::string AuditLineText(const AuditEntry& entry, std::string_view prev) {
  Json changes = Json::array();
  for (const AuditField& f : entry.changes) {
    Json field;
    field["field"] = f.field;
    field["before"] = f.before;
    field["after"] = f.after;
    changes.push_back(std::move(field));
  }
  Json line;
  line["time"] = entry.time;
  line["user"] = entry.user;
  line["host"] = entry.host;
  line["program"] = entry.program;
  line["version"] = entry.version;
  line["serial_number"] = entry.serialNumber;
  line["family"] = entry.family;
  line["change"] = entry.change;
  line["memory"] = OptionalText(entry.memory);
  line["set"] = entry.set ? Json(*entry.set) : Json(nullptr);
  line["outcome"] = entry.done ? "done" : "failed";
  line["failure"] = entry.done ? Json(nullptr) : Json(entry.failure);
  line["changes"] = std::move(changes);
  line["prev"] = std::string(prev);
  std::string text = Dump(line);
  text.pop_back();  // the closing brace: the own hash goes before it
  return text + std::string(kOwnHashMember) + Sha256Hex(text) + "\"}";
}

std::string AppendAuditEntry(const std::string& path, const AuditEntry& entry) {
  int error = 0;
  bool created = false;
  const UniqueFd fd = OpenForAppend(path, error, created);
  if (!fd.valid()) return Reason(error);
  // The lock orders two programs that append at once: each line names the
  // one really before it. It ends with the descriptor.
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return Reason(errno);
  }
  const std::string prev = PreviousHash(fd.get(), error);
  if (prev.empty()) return Reason(error);
  const std::string line = AuditLineText(entry, prev) + "\n";
  if (!WriteAll(fd.get(), line, error)) return Reason(error);
  // A device or a pipe has nothing to flush and may say so.
  if (::fdatasync(fd.get()) != 0 && !(errno == EINVAL && !RegularFile(fd.get()))) {
    return Reason(errno);
  }
  if (created) SyncFolderOf(path);
  return {};
}

std::string AuditLogWritable(const std::string& path) {
  int error = 0;
  bool created = false;
  const UniqueFd fd = OpenForAppend(path, error, created);
  if (!fd.valid()) return Reason(error);
  if (created) SyncFolderOf(path);
  return {};
}

AuditLines SplitAuditLines(std::string_view text) {
  AuditLines result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      result.unfinished = true;
      break;
    }
    result.lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

AuditVerdict VerifyAuditText(std::string_view text) {
  const AuditLines split = SplitAuditLines(text);
  AuditVerdict verdict;
  verdict.lines = split.lines.size();
  verdict.unfinished = split.unfinished;
  std::string expectedPrev(AUDIT_FIRST_PREV);
  const auto fail = [&verdict](std::size_t number, std::string reason) {
    verdict.firstBad = number;
    verdict.reason = std::move(reason);
    return verdict;
  };
  for (std::size_t i = 0; i < split.lines.size(); ++i) {
    const std::string_view line = split.lines[i];
    const std::size_t number = i + 1;
    if (line.size() < kOwnHashTail + kPrevMember.size() + kHashDigits + 1 || !Json::accept(line) ||
        line.substr(line.size() - kOwnHashTail, kOwnHashMember.size()) != kOwnHashMember) {
      return fail(number, "it is no audit line (changed, or written by something else)");
    }
    const std::string_view own = line.substr(line.size() - kHashDigits - 2, kHashDigits);
    const std::string_view covered = line.substr(0, line.size() - kOwnHashTail);
    const std::size_t prevAt = covered.size() - kHashDigits - 1;
    if (!IsHash(own) || covered.size() < kPrevMember.size() + kHashDigits + 1 ||
        covered.substr(prevAt - kPrevMember.size(), kPrevMember.size()) != kPrevMember ||
        covered.back() != '"') {
      return fail(number, "it is no audit line (changed, or written by something else)");
    }
    if (Sha256Hex(covered) != own) return fail(number, "it was changed after it was written");
    if (covered.substr(prevAt, kHashDigits) != expectedPrev) {
      return fail(number, number == 1 ? "it is not the first line the log had: lines before it "
                                        "were removed"
                                      : "it does not follow the line before it: a line was "
                                        "removed, inserted or moved here");
    }
    expectedPrev = Sha256Hex(line);
  }
  verdict.lastHash = split.lines.empty() ? std::string() : expectedPrev;
  return verdict;
}

std::optional<AuditEntry> ParseAuditLine(std::string_view line) {
  const Json json = Json::parse(line, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto text = [&json](const char* name) {
    const auto it = json.find(name);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  AuditEntry entry;
  entry.time = text("time");
  entry.user = text("user");
  entry.host = text("host");
  entry.program = text("program");
  entry.version = text("version");
  if (const auto it = json.find("serial_number"); it != json.end() && it->is_number_unsigned()) {
    entry.serialNumber = static_cast<std::uint16_t>(it->get<std::uint64_t>());
  }
  entry.family = text("family");
  entry.change = text("change");
  if (const auto it = json.find("memory"); it != json.end() && it->is_string()) {
    entry.memory = it->get<std::string>();
  }
  if (const auto it = json.find("set"); it != json.end() && it->is_number_integer()) {
    entry.set = it->get<int>();
  }
  entry.done = text("outcome") == "done";
  entry.failure = text("failure");
  if (const auto it = json.find("changes"); it != json.end() && it->is_array()) {
    for (const Json& f : *it) {
      if (!f.is_object()) continue;
      AuditField field;
      field.field = f.value("field", std::string());
      field.before = f.value("before", Json(nullptr));
      field.after = f.value("after", Json(nullptr));
      entry.changes.push_back(std::move(field));
    }
  }
  return entry;
}

std::optional<std::string> AuditTimeKey(std::string_view text) {
  std::string key(text);
  if (key.ends_with('Z')) key.pop_back();
  if (key.size() > 10 && key[10] == ' ') key[10] = 'T';
  // Digits where the pattern has 9, the rest literally: a date, then hours,
  // minutes, seconds and milliseconds as far as given.
  constexpr std::string_view kPattern = "9999-99-99T99:99:99.999";
  constexpr std::array<std::size_t, 4> kLengths = {10, 16, 19, 23};
  if (std::find(kLengths.begin(), kLengths.end(), key.size()) == kLengths.end()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    const bool digit = key[i] >= '0' && key[i] <= '9';
    if (kPattern[i] == '9' ? !digit : key[i] != kPattern[i]) return std::nullopt;
  }
  return key;
}

std::string AuditEntryText(const AuditEntry& entry) {
  std::string text = entry.time + "  " + entry.change;
  if (entry.memory) text += " " + *entry.memory;
  if (entry.set) text += " SET" + std::to_string(*entry.set);
  text += "  sensor " + std::to_string(entry.serialNumber);
  if (!entry.family.empty()) text += " (" + entry.family + ")";
  text += entry.done ? "  done" : "  FAILED: " + entry.failure;
  text += "  by " + entry.user + "@" + entry.host + " with " + entry.program + " " + entry.version +
          "\n";
  for (const AuditField& f : entry.changes) {
    if (f.before.is_object() || f.after.is_object()) {
      // A teach row: word by word.
      text += "    " + f.field + ":\n";
      const Json& names = f.after.is_object() ? f.after : f.before;
      for (const auto& [name, value] : names.items()) {
        const Json before = f.before.is_object() ? f.before.value(name, Json(nullptr)) : Json();
        text += "      " + name + ": " + NumberText(before) + " -> " + NumberText(value) + "\n";
      }
      continue;
    }
    text += "    " + f.field + ": " + NumberText(f.before) + " -> " + NumberText(f.after) + "\n";
  }
  return text;
}
