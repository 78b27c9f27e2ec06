/*
 * Formats each record and writes it to standard output, keeping the first write error in error_,
 * after which neither method writes again. WriteHeader has to run before the first record to head
 * the CSV.
 */
#include "cli/output_sink.h"

#include "cli/output_format.h"
#include "cli/standard_output.h"
#include "publish/record_json.h"

int StandardOutputSink::WriteHeader() {
  if (format_ != Format::Csv || error_ != 0) return error_;
  error_ = WriteOutput(EvaluationCsvHeader());
  return error_;
}

void StandardOutputSink::OnRecord(const RecordEvent& event) {
  if (error_ != 0 || (format_ != Format::Csv && format_ != Format::Jsonl)) return;
  const std::string time = MillisecondTime(event.arrival);
  error_ =
      WriteOutput(format_ == Format::Jsonl ? EvaluationJsonLine(EvaluationJson(event.record), time)
                                           : EvaluationCsvLine(event.record, time));
}
