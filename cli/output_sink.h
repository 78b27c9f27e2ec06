#pragma once
// Standard output as a record sink: run's line for each record, CSV or one
// JSON object a line, with the time the record arrived (no line in the
// other formats). The line is written
// whole before the loop asks for the next record, so what a reader sees
// follows the sensor and ends at a line end; a reader gone (EPIPE) or a full
// disk ends the run at that record.

#include <string>

#include "cli/options.h"
#include "sensor/record_sink.h"

class StandardOutputSink : public RecordSink {
 public:
  explicit StandardOutputSink(Format format) : format_(format) {}

  // The CSV header, when the format has one: 0 or the system's error number.
  int WriteHeader();
  void OnRecord(const RecordEvent& event) override;

  // 0, or the system's error number of the write that failed; nothing more
  // is written after it.
  [[nodiscard]] int Error() const { return error_; }

 private:
  Format format_;
  int error_ = 0;
};
