/*
 * Counts records and faults and redraws them on one terminal line. Show limits how often that
 * happens, while Finish writes the last figures once, from the destructor if nobody called it
 * before.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "ui/utility.h"

namespace {

constexpr double kShowEvery = 0.2;

}  // namespace

Progress::Progress(std::string what)
    : what_(std::move(what)), shown_(::isatty(STDERR_FILENO) == 1), start_(Timer()) {}

Progress::~Progress() {
  Finish();
}

void Progress::Show() {
  if (!shown_) return;
  const double now = Timer();
  // A negative lastShown_ means no figures stand on the line, so the first Show and the one after
  // Clear write at once.
  if (lastShown_ >= 0.0 && now - lastShown_ < kShowEvery) return;
  lastShown_ = now;
  Write();
}

void Progress::Write() {
  const double seconds = Timer() - start_;
  const double rate = seconds > 0.0 ? static_cast<double>(count_) / seconds : 0.0;
  std::array<char, 160> line{};
  // The closing escape erases what a longer earlier line left behind.
  std::snprintf(line.data(), line.size(), "\r%llu %s, %.1f/s, %llu faults\x1b[K",
                static_cast<unsigned long long>(count_), what_.c_str(), rate,
                static_cast<unsigned long long>(faults_));
  std::fputs(line.data(), stderr);
  std::fflush(stderr);
}

void Progress::Clear() {
  if (!shown_ || finished_) return;
  lastShown_ = -1.0;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
}

void Progress::Finish() {
  if (!shown_ || finished_) return;
  finished_ = true;
  Write();
  std::fputs("\n", stderr);
  std::fflush(stderr);
}
