// record: the window's recorder file, polled or in trigger mode, from the
// records of the sensor.

#include <algorithm>
#include <string>

#include "cli/commands.h"
#include "cli/event_loop.h"
#include "cli/failure_text.h"
#include "cli/progress.h"
#include "cli/sensor_line.h"
#include "cli/termination.h"
#include "files/record_file.h"
#include "files/record_file_sink.h"
#include "sensor/recording.h"
#include "ui/utility.h"

namespace {

// A polled request that fails is passed over; this many in a row mean the sensor is gone.
constexpr int kFaultsInARow = 3;
// The longest sleep between two passes: the time of the next sample, the
// sensor's bytes, or a termination request end it sooner.
constexpr double kLongestSleep = 1.0;

// Takes the samples into file; progress counts the lines written, however it ends.
Outcome Sample(const Options& options, std::uint16_t mode, Sampler& sampler, RecordFile& file,
               Progress& progress) {
  RecordPath path;
  RecordFileSink written(file);
  path.Add(written);
  const RecordLoop kind = mode == RECORD_TRIGGER ? RecordLoop::Trigger : RecordLoop::Polled;
  LoopSwitch loop(path, kind);
  const auto end = [&progress, &loop](Outcome outcome, LoopState state = LoopState::Stopped) {
    loop.Stop(state);
    progress.Finish();
    return outcome;
  };
  LoopFault fault;
  sampler.Start();
  loop.Start();
  for (;;) {
    const auto sample = sampler.Next(mode);
    if (!sample) {
      progress.Fault();
      fault.failure = sample.failure;
      fault.text = sample.text;
      ++fault.faultsInARow;
      ++fault.faultsCounted;
      path.Fault(fault);
      if (sample.failure == LineFailure::NoLine || fault.faultsInARow >= kFaultsInARow) {
        return end(SensorFailure("asking for the evaluation record", sample), LoopState::LineLost);
      }
      ForgetLineReport();
    } else if (sample.value) {
      fault.faultsInARow = 0;
      path.Record(*sample.value, kind);
      if (written.Error() != 0) {
        return end(FileFailure("writing the recorder file", options.file, -written.Error()));
      }
      progress.Count();
    } else if (!SensorLineOpen()) {
      // Trigger mode asks nothing, so no exchange fails: the line's end is
      // the only sign that no record will come.
      return end(
          SensorFailure("waiting for the records the sensor sends", LineFailure::NoLine, 0, ""),
          LoopState::LineLost);
    }
    progress.Show();
    if (RecordingComplete(static_cast<int>(progress.count()), options.samples)) break;
    if (TerminationRequested()) break;
    // Between samples the program sleeps until the next is due or the
    // sensor's bytes (or a termination request) wake it.
    const double due = mode == RECORD_POLLED ? sampler.SecondsUntilDue() : kLongestSleep;
    if (due > 0.0) WaitForEvents(std::min(due, kLongestSleep));
  }
  return end(Succeeded());
}

// Trigger mode records only what the sensor sends by itself: a sensor that
// does not would leave the recording waiting for ever, so it is asked first.
Outcome CheckTriggerMode() {
  const auto mode = ReadRecordingMode();
  if (!mode) return SensorFailure("reading SET0 from RAM", mode);
  if (mode.value == RECORD_TRIGGER) return Succeeded();
  return Failure(ExitStatus::Refused,
                 "the sensor sends no records by itself: its SET0 in RAM has RS-232-Mode " +
                     std::to_string(mode.value) +
                     "; send it a set with RS-232-Mode 1 first, or record without --trigger");
}

}  // namespace

Outcome RecordCommand(const Options& options) {
  // The sensor sends records by itself when its SET0 says so (RS-232-Mode 1);
  // --trigger says to take those.
  const std::uint16_t mode = options.trigger ? RECORD_TRIGGER : RECORD_POLLED;
  if (options.trigger) {
    if (Outcome checked = CheckTriggerMode(); checked.status != ExitStatus::Done) return checked;
  }
  // A new recording replaces what the file held: appending would mix two recordings.
  RecordFile file;
  if (const int r = file.Create(options.file); r != 0) {
    return FileFailure("opening the recorder file", options.file, -r);
  }
  const RecordingHeader header = RecordingHeaderOf(mode, options.interval, options.samples);
  if (const int r = file.Append(RecordFileHeader(DateStr(), TimeStr(), header.increment,
                                                 header.samples, RECORD_SLOPE_VALUE));
      r != 0) {
    return FileFailure("writing the recorder file", options.file, -r);
  }

  Sampler sampler(options.interval);
  Progress progress("samples");
  const Outcome ending = Sample(options, mode, sampler, file, progress);
  // At most RECORD_MOST_SAMPLES: the samples asked for are checked.
  const auto taken = static_cast<std::uint16_t>(progress.count());
  // Closed and on the disk however the recording ended.
  const int closed = file.Close();
  if (ending.status == ExitStatus::Done && closed != 0) {
    return FileFailure("closing the recorder file", options.file, -closed);
  }
  // The header gave the samples planned (trigger mode: the most a recording
  // takes); once closed it gives those the file holds. A pipe or a device
  // keeps what it was given.
  if (taken != header.samples && file.IsRegular()) {
    const int corrected = SetRecordFileSamples(options.file, taken);
    if (ending.status == ExitStatus::Done && corrected != 0) {
      return FileFailure("writing the number of samples into the recorder file", options.file,
                         -corrected);
    }
  }
  return ending;
}
