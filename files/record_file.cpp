#include "files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "files/atomic_file.h"
#include "files/whole_file.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSamplesLabel = "Number of Samples:\t";
// The header lines in front of the number of samples: date, time, increment.
constexpr int kLinesBeforeSamples = 3;

// The shortest text that reads back as the same number.
template <typename T>
std::string Number(T value) {
  std::array<char, 64> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? std::string(text.data(), end) : std::string("0");
}

}  // namespace

std::string RecordFileHeader(std::string_view date, std::string_view time, double increment,
                             std::uint16_t samples, float slope) {
  std::string h;
  h.append("Date:\t").append(date).append(kLineEnd);
  h.append("Time:\t").append(time).append(kLineEnd);
  h.append("Time-Increment[s]:\t").append(Number(increment)).append(kLineEnd);
  h.append(kSamplesLabel).append(Number(samples)).append(kLineEnd);
  // The micro sign as the Latin-1 byte 0xB5.
  h.append("Slope-Value [\xB5m/pixel]:\t").append(Number(slope)).append(kLineEnd);
  h.append("M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n");
  return h;
}

std::string RecordFileLine(const EvaluationRecord& record) {
  std::string line;
  line.append(Number(record.ampl)).append("\t");
  line.append(Number(record.freq)).append("\t");
  line.append(Number(record.level)).append("\t");
  line.append(Number(record.expt / 1000)).append("\t");
  line.append(Number(record.area)).append(kLineEnd);
  return line;
}

int RecordFile::Open(const std::string& path) {
  return OpenWith(path, 0);
}

int RecordFile::Create(const std::string& path) {
  return OpenWith(path, O_TRUNC);
}

int RecordFile::OpenWith(const std::string& path, int flags) {
  fd_.reset(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | flags, 0644));
  if (!fd_.valid()) return -errno;
  struct stat st {};
  regular_ = ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
  return 0;
}

int RecordFile::Append(std::string_view bytes) {
  if (!fd_.valid()) return -EBADF;
  // The length to cut back to if a write fails; -1 means no cut is possible, as on a pipe.
  const off_t before = regular_ ? ::lseek(fd_.get(), 0, SEEK_END) : -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: of 100 bytes it may take 60, and the next turn offers the other
    // 40.
    const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before ftruncate can overwrite errno. A write that returns 0 sets no errno, so it is
      // reported as EIO instead of looping forever.
      const int error = n < 0 ? errno : EIO;
      // A torn line would be read as a sample that never was.
      // The write's error is the one to report, whatever the cut gives.
      if (done > 0 && before >= 0 && ::ftruncate(fd_.get(), before) != 0) return -error;
      return -error;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int RecordFile::Close() {
  if (!fd_.valid()) return 0;
  int result = 0;
  if (regular_ && ::fdatasync(fd_.get()) != 0) result = -errno;
  // The descriptor is closed even after a failed sync, and the first error is the one returned.
  if (fd_.close() != 0 && result == 0) result = -errno;
  return result;
}

int AppendToRecordFile(const std::string& path, std::string_view bytes) {
  RecordFile file;
  int r = file.Open(path);
  if (r == 0) r = file.Append(bytes);
  const int closed = file.Close();
  return r != 0 ? r : closed;
}

int SetRecordFileSamples(const std::string& path, std::uint16_t samples) {
  std::string bytes;
  if (const int r = ReadWholeFile(path, &bytes); r < 0) return r;
  std::size_t at = 0;
  for (int line = 0; line < kLinesBeforeSamples; ++line) {
    const std::size_t end = bytes.find(kLineEnd, at);
    if (end == std::string::npos) return -EINVAL;
    at = end + kLineEnd.size();
  }
  if (bytes.compare(at, kSamplesLabel.size(), kSamplesLabel) != 0) return -EINVAL;
  at += kSamplesLabel.size();
  const std::size_t end = bytes.find(kLineEnd, at);
  if (end == std::string::npos) return -EINVAL;
  bytes.replace(at, end - at, Number(samples));
  return WriteFileAtomically(path, bytes);
}

int RemoveRecordFile(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself, so unlink below removes the link and leaves its target. A path
  // that does not exist is already free and counts as success.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -errno;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return 0;
  return ::unlink(path.c_str()) == 0 ? 0 : -errno;
}
