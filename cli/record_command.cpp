// record: the window's recorder file, polled or in trigger mode, from the
// records of the sensor.

#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/event_loop.h"
#include "cli/failure_text.h"
#include "cli/progress.h"
#include "cli/termination.h"
#include "files/record_file.h"
#include "sensor/recording.h"
#include "ui/utility.h"

namespace {

// A polled request that fails is passed over; this many in a row mean the sensor is gone.
constexpr int kFaultsInARow = 3;
// The longest sleep between two passes: the time of the next sample, the
// sensor's bytes, or a termination request end it sooner.
constexpr double kLongestSleep = 1.0;

Outcome Sample(const Options& options, std::uint16_t mode, Sampler& sampler, RecordFile& file) {
  Progress progress("samples");
  int inARow = 0;
  sampler.Start();
  for (;;) {
    const auto sample = sampler.Next(mode);
    if (!sample) {
      progress.Fault();
      if (sample.failure == LineFailure::NoLine || ++inARow >= kFaultsInARow) {
        progress.Finish();
        return SensorFailure("asking for the evaluation record", sample);
      }
      ForgetLineReport();
    } else if (sample.value) {
      inARow = 0;
      if (const int error = file.Append(RecordFileLine(*sample.value)); error != 0) {
        progress.Finish();
        return FileFailure("writing the recorder file", options.file, -error);
      }
      progress.Count();
    }
    progress.Show();
    if (RecordingComplete(static_cast<int>(progress.count()), options.samples)) break;
    if (TerminationRequested()) break;
    // Between samples the program sleeps until the next is due or the
    // sensor's bytes (or a termination request) wake it.
    const double due = mode == RECORD_POLLED ? sampler.SecondsUntilDue() : kLongestSleep;
    if (due > 0.0) WaitForEvents(std::min(due, kLongestSleep));
  }
  progress.Finish();
  return Succeeded();
}

}  // namespace

Outcome RecordCommand(const Options& options) {
  // The sensor sends records by itself when its SET0 says so (RS-232-Mode 1);
  // --trigger says it does. The flag decides, not a look at the set: asking
  // for it while the sensor sends could take one of its records for the reply.
  const std::uint16_t mode = options.trigger ? RECORD_TRIGGER : RECORD_POLLED;
  // A new recording replaces the file: appending would mix two recordings.
  if (const int r = RemoveRecordFile(options.file); r != 0) {
    return FileFailure("replacing the recorder file", options.file, -r);
  }
  RecordFile file;
  if (const int r = file.Open(options.file); r != 0) {
    return FileFailure("opening the recorder file", options.file, -r);
  }
  const RecordingHeader header = RecordingHeaderOf(mode, options.interval, options.samples);
  if (const int r = file.Append(RecordFileHeader(DateStr(), TimeStr(), header.increment,
                                                 header.samples, RECORD_SLOPE_VALUE));
      r != 0) {
    return FileFailure("writing the recorder file", options.file, -r);
  }

  Sampler sampler(options.interval);
  const Outcome ending = Sample(options, mode, sampler, file);
  // Closed and on the disk however the recording ended.
  const int closed = file.Close();
  if (ending.status == ExitStatus::Done && closed != 0) {
    return FileFailure("closing the recorder file", options.file, -closed);
  }
  return ending;
}
