// Clock, delays, date and time texts and file helpers.

#include "ui/utility.h"

#include <sys/stat.h>

#include <QDate>
#include <QTime>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Set during static initialization, so Timer() is meaningful only once this file's statics have
// been set up.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

}  // namespace

double Timer() {
  const auto elapsed = std::chrono::steady_clock::now() - kProgramStart;
  return std::chrono::duration<double>(elapsed).count();
}

void Delay(double seconds) {
  if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string DateStr() {
  return QDate::currentDate().toString("MM-dd-yyyy").toStdString();
}

std::string TimeStr() {
  return QTime::currentTime().toString("HH:mm:ss").toStdString();
}

int GetFileInfo(const std::string& path, std::int64_t* size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (size != nullptr) *size = 0;
    // A missing file or a path through a non-directory counts as absent; other failures, such as a
    // denied search permission, give -1.
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  }
  if (size != nullptr) *size = static_cast<std::int64_t>(st.st_size);
  return 1;
}

int SetFileAttrs(const std::string& path, int readOnly, int /*system*/, int /*hidden*/,
                 int /*archive*/) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  if (readOnly < 0) return 0;  // leave as it is
  // Keeps the permission bits and drops the file type that st_mode also carries.
  mode_t mode = st.st_mode & 07777;
  if (readOnly != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    // Only the owner regains writing: 0664 made read only becomes 0444, and clearing that gives
    // 0644, not 0664.
    mode |= S_IWUSR;
  }
  return ::chmod(path.c_str(), mode) == 0 ? 0 : -1;
}
