#pragma once
// The data recorder's file: tab-separated text, Latin-1, a header and then one
// line per sample, appended as the samples come. Lines end in CR LF.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/unique_fd.h"
#include "link/evaluation_record.h"

// The six header lines: date and time of the start, the time increment
// between samples, the number of samples, the slope value and the column names.
std::string RecordFileHeader(std::string_view date, std::string_view time, double increment,
                             std::uint16_t samples, float slope);

// One sample: AMPL, FREQ, the sensor value at offset 0, EXPT in whole
// milliseconds and AREA, tab-separated.
std::string RecordFileLine(const EvaluationRecord& record);

// A recorder file open for appending. Each Append reaches the operating
// system before it returns, so a crash of the program loses nothing written;
// what the file held before is never cut.
class RecordFile {
 public:
  // 0, or a negative errno value. A missing file is made (0644 less the umask).
  int Open(const std::string& path);
  // Opens path for a new recording, as Open does, and empties a file that is
  // there. A symbolic link stays a link: the file it points to is written.
  int Create(const std::string& path);
  // Writes all of bytes, or none of them: a write that fails half-way on a
  // regular file is taken back, so only whole lines stay. 0 or a negative errno.
  int Append(std::string_view bytes);
  // Puts a regular file's bytes on the disk and closes it. 0 or a negative errno.
  int Close();
  [[nodiscard]] bool IsOpen() const { return fd_.valid(); }
  // Whether the file opened is a regular one, not a pipe or a device: only
  // such a file can have its header corrected (SetRecordFileSamples).
  [[nodiscard]] bool IsRegular() const { return regular_; }

 private:
  int OpenWith(const std::string& path, int flags);

  UniqueFd fd_;
  bool regular_ = false;
};

// Opens path, appends bytes and closes it again. 0 or a negative errno.
int AppendToRecordFile(const std::string& path, std::string_view bytes);

// Gives the header of the recorder file at path the number of samples it
// holds, all else kept. The file is written anew beside itself and renamed
// over the old one, so a crash leaves one or the other whole; a symbolic link
// stays a link. -EINVAL when the file has no recorder header; else 0 or a
// negative errno.
int SetRecordFileSamples(const std::string& path, std::uint16_t samples);

// Makes room for a new recording at path: a regular file (or a link) is
// removed. Anything else that exists there (a device, a pipe, a folder) is
// never removed; the recording then writes to it or fails to open it.
// 0 or a negative errno.
int RemoveRecordFile(const std::string& path);
