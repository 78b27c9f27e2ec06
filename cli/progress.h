#pragma once
// The progress of run and record on one line of standard error, rewritten in
// place (\r): records so far, their rate and the faults. Shown only when
// standard error is a terminal; otherwise nothing is written.

#include <cstdint>
#include <string>

class Progress {
 public:
  // what: the counted thing, "records" or "samples".
  explicit Progress(std::string what);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Count() { ++count_; }
  void Fault() { ++faults_; }
  [[nodiscard]] std::uint64_t count() const { return count_; }
  [[nodiscard]] std::uint64_t faults() const { return faults_; }

  // Rewrites the line, at most a few times a second.
  void Show();
  // Clears the line, so that a notice written next stands on it alone; the
  // next Show writes the figures again.
  void Clear();
  // The last figures and the line end: what follows starts on a line of its own.
  void Finish();

 private:
  void Write();

  std::string what_;
  bool shown_;
  std::uint64_t count_ = 0;
  std::uint64_t faults_ = 0;
  double start_;
  double lastShown_ = -1.0;
  bool finished_ = false;
};
