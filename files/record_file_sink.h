#pragma once
// The recorder file as a record sink: one line a record (RecordFileLine),
// appended as it comes. The write stays on the loop's thread: a recording
// that cannot write its file ends at that very sample, and the number of
// samples its header then gives is the number the file holds. After a failed
// write nothing more is written.

#include <cstdint>

#include "files/record_file.h"
#include "sensor/record_sink.h"

class RecordFileSink : public RecordSink {
 public:
  // The file is not owned; it is open for appending while the sink gets records.
  explicit RecordFileSink(RecordFile& file) : file_(file) {}

  void OnRecord(const RecordEvent& event) override;

  // 0, or the negative errno of the write that failed.
  [[nodiscard]] int Error() const { return error_; }
  // Lines written.
  [[nodiscard]] std::uint64_t Written() const { return written_; }

 private:
  RecordFile& file_;
  int error_ = 0;
  std::uint64_t written_ = 0;
};
