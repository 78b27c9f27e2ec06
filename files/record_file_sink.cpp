#include "files/record_file_sink.h"

void RecordFileSink::OnRecord(const RecordEvent& event) {
  if (error_ != 0) return;
  error_ = file_.Append(RecordFileLine(event.record));
  if (error_ == 0) ++written_;
}
