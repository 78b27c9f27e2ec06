// run: evaluation records as fast as the sensor answers, one line each on
// standard output, until the count, the time, or Ctrl-C / SIGTERM.

#include <string>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/output_format.h"
#include "cli/progress.h"
#include "cli/standard_output.h"
#include "cli/termination.h"
#include "sensor/measure.h"
#include "ui/utility.h"

namespace {

// A request that fails is passed over; this many in a row mean the sensor is gone.
constexpr int kFaultsInARow = 3;

}  // namespace

Outcome RunCommand(const Options& options) {
  const bool csv = options.format == Format::Csv;
  if (csv) {
    if (const int error = WriteOutput(EvaluationCsvHeader()); error != 0) {
      return OutputOutcome(error);
    }
  }
  Progress progress("records");
  const double start = Timer();
  int inARow = 0;
  while (!TerminationRequested()) {
    if (options.count && progress.count() >= *options.count) break;
    if (options.seconds && Timer() - start >= *options.seconds) break;
    const auto record = ReadEvaluationRecord(0);
    if (!record) {
      progress.Fault();
      progress.Show();
      // A line the sensor closed does not come back by asking again.
      if (record.failure == LineFailure::NoLine || ++inARow >= kFaultsInARow) {
        progress.Finish();
        return SensorFailure("asking for the evaluation record", record);
      }
      ForgetLineReport();
      continue;
    }
    inARow = 0;
    const std::string line =
        csv ? EvaluationCsvLine(record.value) : EvaluationJsonLine(record.value);
    if (const int error = WriteOutput(line); error != 0) {
      progress.Finish();
      return OutputOutcome(error);
    }
    progress.Count();
    progress.Show();
  }
  progress.Finish();
  return Succeeded();
}
