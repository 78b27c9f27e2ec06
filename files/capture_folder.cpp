/*
 * Builds a capture's file name from its start time, recognises such names, and removes the oldest
 * files when a folder grows past its limit. The name's layout ties the three together: writing
 * pads each part to a fixed width, the check demands that same layout, and pruning sorts by name
 * instead of reading file times. A change to the layout therefore has to be made in all of them.
 */
#include "files/capture_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/capture_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "capture-";
// capture-YYYYMMDD-HHMMSS-mmm
constexpr std::size_t kStampLength = 8 + 1 + 6 + 1 + 3;

// Zeros go in front up to width, so 42 at width 3 gives "042"; a longer value is kept whole.
void Digits(std::string& out, long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  }
  out += text;
}

}  // namespace

std::string CaptureFileName(std::int64_t microsecondsSince1970) {
  const std::time_t seconds = static_cast<std::time_t>(microsecondsSince1970 / 1'000'000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::string name(kPrefix);
  Digits(name, utc.tm_year + 1900L, 4);
  Digits(name, utc.tm_mon + 1L, 2);
  Digits(name, utc.tm_mday, 2);
  name += '-';
  Digits(name, utc.tm_hour, 2);
  Digits(name, utc.tm_min, 2);
  Digits(name, utc.tm_sec, 2);
  name += '-';
  // Whole milliseconds, then the part below a second: 1234567890 microseconds give 1234567 and so
  // 567.
  Digits(name, static_cast<long>(microsecondsSince1970 / 1000 % 1000), 3);
  name += kCaptureExtension;
  return name;
}

bool IsCaptureFileName(std::string_view name) {
  if (name.size() != kPrefix.size() + kStampLength + kCaptureExtension.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kCaptureExtension)) return false;
  const std::string_view stamp = name.substr(kPrefix.size(), kStampLength);
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9')) return false;
  }
  return true;
}

int PruneCaptureFolder(const std::string& folder, std::uint64_t limit, const std::string& current,
                       std::uint64_t currentSize) {
  struct Found {
    fs::path path;
    std::uint64_t size;
  };
  std::vector<Found> others;
  std::error_code ec;
  std::uint64_t total = currentSize;
  const fs::path currentPath = current.empty() ? fs::path() : fs::weakly_canonical(current, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code entryError;
    // A link is never a capture this program wrote: it is left alone.
    if (!IsCaptureFileName(name) || !entry.is_regular_file(entryError) ||
        entry.is_symlink(entryError)) {
      continue;
    }
    // Both paths are made canonical, so another spelling of the current file's path still matches.
    // Its size is already in total and must not count twice.
    if (!currentPath.empty() && fs::weakly_canonical(entry.path(), entryError) == currentPath) {
      continue;
    }
    const std::uint64_t size = entry.file_size(entryError);
    if (entryError) continue;
    others.push_back({entry.path(), size});
    total += size;
  }
  std::sort(others.begin(), others.end(),
            [](const Found& a, const Found& b) { return a.path.filename() < b.path.filename(); });
  int removed = 0;
  for (const Found& old : others) {
    // With limit 100, currentSize 40 and others of 50 and 30, total starts at 120; removing the
    // older 50 leaves 70 and the loop stops. A failed removal leaves total as it was, so the next
    // oldest is tried.
    if (total <= limit) break;
    std::error_code removeError;
    if (fs::remove(old.path, removeError)) {
      total -= old.size;
      ++removed;
    }
  }
  return removed;
}
