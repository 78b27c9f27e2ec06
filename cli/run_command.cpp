// run: evaluation records as fast as the sensor answers, one line each on
// standard output, until the count, the time, or Ctrl-C / SIGTERM; with
// --mqtt each record is published to the broker as well (or only there);
// with --reconnect a lost line is got back and the run goes on.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/commands.h"
#include "cli/event_loop.h"
#include "cli/failure_text.h"
#include "cli/output_sink.h"
#include "cli/progress.h"
#include "cli/publishing.h"
#include "cli/reconnect.h"
#include "cli/run_loop.h"
#include "cli/sensor_line.h"
#include "cli/termination.h"
#include "link/line_clock.h"
#include "publish/mqtt_record_sink.h"
#include "publish/sparkplug_sink.h"
#include "sensor/measure.h"
#include "sensor/serial_number.h"
#include "ui/utility.h"

namespace {

// A request that fails is passed over; this many in a row mean the sensor is gone.
constexpr int kFaultsInARow = 3;
// While the loop is stopped, how often it looks for its sinks' commands.
constexpr double kStoppedWait = 0.05;

}  // namespace

Outcome RunCommand(const Options& options, const Identity& identity) {
  return RunCommand(options, identity, RunExtras{});
}

Outcome RunCommand(const Options& options, const Identity& identity, const RunExtras& extras) {
  // run --sparkplug: the records go in Sparkplug B's shape instead of JSON;
  // the publisher uses the node to its end, so it is made first.
  std::unique_ptr<SparkplugNode> sparkplug;
  std::unique_ptr<MqttPublisher> publisher;
  if (options.mqtt) {
    if (options.sparkplug) {
      sparkplug = std::make_unique<SparkplugNode>(
          *options.sparkplug, SparkplugSensorOf(identity, SensorLineName()), options.mqtt->qos);
    }
    if (Outcome o = StartPublishing(options, identity, publisher, sparkplug.get());
        o.status != ExitStatus::Done) {
      return o;
    }
  }
  RecordPath path;
  StandardOutputSink output(options.format);
  if (extras.standardOutput) {
    if (const int error = output.WriteHeader(); error != 0) return OutputOutcome(error);
    path.Add(output);
  }
  std::optional<MqttRecordSink> published;
  std::optional<SparkplugRecordSink> shaped;
  if (sparkplug) {
    shaped.emplace(*sparkplug, *publisher, [](const std::string& line) { WriteNotice(line); });
    path.Add(*shaped);
  } else if (publisher) {
    published.emplace(*publisher, SerialNumber(identity.hardware.info.serial),
                      [](const std::string& line) { WriteNotice(line); });
    path.Add(*published);
  }
  for (RecordSink* sink : extras.sinks) path.Add(*sink);

  LoopSwitch loop(path, RecordLoop::Run);
  const auto finish = [&publisher, &loop](Progress& progress, Outcome outcome,
                                          LoopState state = LoopState::Stopped) {
    loop.Stop(state);
    progress.Finish();
    if (publisher) return FinishPublishing(*publisher, std::move(outcome));
    return outcome;
  };

  Progress progress("records");
  const double start = Timer();
  const std::optional<double> until =
      options.seconds ? std::optional<double>(start + *options.seconds) : std::nullopt;
  LoopFault fault;
  if (extras.startRunning) loop.Start();
  while (!TerminationRequested()) {
    if (options.count && progress.count() >= *options.count) break;
    if (until && Timer() >= *until) break;
    loop.Between(extras.carry);
    if (!loop.Running()) {
      WaitForEvents(until ? std::clamp(*until - Timer(), 0.0, kStoppedWait) : kStoppedWait);
      continue;
    }
    const auto record = ReadEvaluationRecord(0);
    if (!record) {
      progress.Fault();
      progress.Show();
      fault.failure = record.failure;
      fault.text = record.text;
      ++fault.faultsInARow;
      ++fault.faultsCounted;
      path.Fault(fault);
      // A line the sensor closed does not come back by asking again.
      if (record.failure == LineFailure::NoLine || fault.faultsInARow >= kFaultsInARow) {
        Outcome failed = SensorFailure("asking for the evaluation record", record);
        if (!options.reconnect) return finish(progress, std::move(failed), LoopState::LineLost);
        loop.Stop(LoopState::LineLost);
        progress.Clear();
        if (auto end = Reconnect(options, identity.hardware.info, failed.message, until)) {
          return finish(progress, std::move(*end));
        }
        fault.faultsInARow = 0;
        loop.Start();
        continue;
      }
      ForgetLineReport();
      continue;
    }
    fault.faultsInARow = 0;
    // Stamped with the reply's arrival, as a capture of the line holds it.
    path.Record(record.value, RecordLoop::Run, ReplyArrival());
    if (output.Error() != 0) return finish(progress, OutputOutcome(output.Error()));
    if (publisher) {
      if (Outcome o = PublishingTrouble(*publisher); o.status != ExitStatus::Done) {
        return finish(progress, std::move(o));
      }
    }
    progress.Count();
    progress.Show();
  }
  return finish(progress, Succeeded());
}
