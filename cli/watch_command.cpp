// watch: the sensor's RAM compared with a golden parameter file, at most once
// an interval and when the line is free, until Ctrl-C or SIGTERM. Each field
// that comes to differ, or changes again, is one line on standard output, and
// so is each that is back as the golden file has it; with --mqtt the drift is
// also an event under PREFIX/<serial number>/drift, retained while it lasts
// and cleared when the RAM is as the golden file again.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/event_loop.h"
#include "cli/failure_text.h"
#include "cli/publishing.h"
#include "cli/standard_output.h"
#include "cli/termination.h"
#include "files/parameter_file.h"
#include "link/line_state.h"
#include "model/parameter_differences.h"
#include "publish/drift_event.h"
#include "publish/record_json.h"
#include "sensor/poll_schedule.h"
#include "sensor/serial_number.h"
#include "sensor/transfer.h"

namespace {

// Failed polls in a row that end the watch, as they end run.
constexpr int kFaultsInARow = 3;
// The longest a wait for the next poll sleeps before looking at the broker's
// news, and the shortest while the line is busy.
constexpr double kLongestNap = 0.5;
constexpr double kShortestNap = 0.01;

Outcome ReadGolden(const Options& options, SensorParameters& golden) {
  golden = DefaultSensorParameters();
  if (const auto refused = ReadParaFile(options.file, golden)) {
    return Failure(ExitStatus::FileError, ParaFileRefusalText(options.file, *refused) +
                                              "; give a parameter file or a backup as --golden");
  }
  return Succeeded();
}

bool SameField(const ParameterDifference& a, const ParameterDifference& b) {
  return a.set == b.set && a.place == b.place && a.row == b.row && a.word == b.word;
}

// "SET0 Power" of "SET0 Power: 321 -> 400".
std::string FieldName(const ParameterDifference& difference) {
  const std::string line = DifferenceLine(difference);
  return line.substr(0, line.find(": "));
}

// The drift as last told.
class Drift {
 public:
  Drift(std::string golden, std::uint16_t serialNumber, MqttPublisher* publisher, std::string topic)
      : golden_(std::move(golden)),
        serialNumber_(serialNumber),
        publisher_(publisher),
        topic_(std::move(topic)) {}

  // Tells what changed since the last poll; the error of standard output, or 0.
  int Polled(const ParameterDifferences& now, std::chrono::system_clock::time_point time) {
    const std::string stamp = MillisecondTime(time) + " ";
    std::string lines;
    for (const ParameterDifference& field : now.fields) {
      const auto before = std::ranges::find_if(
          shown_, [&field](const ParameterDifference& d) { return SameField(d, field); });
      if (before == shown_.end() || before->after != field.after) {
        lines += stamp + DifferenceLine(field) + "\n";
      }
    }
    for (const ParameterDifference& field : shown_) {
      if (std::ranges::none_of(
              now.fields, [&field](const ParameterDifference& d) { return SameField(d, field); })) {
        lines += stamp + FieldName(field) + ": back to " + field.beforeText + "\n";
      }
    }
    if (lines.empty()) return 0;
    if (shown_.empty()) since_ = time;
    shown_ = now.fields;
    if (publisher_ != nullptr) Publish(time);
    return WriteOutput(lines);
  }

 private:
  void Publish(std::chrono::system_clock::time_point time) {
    if (shown_.empty()) {
      publisher_->PublishRetained(topic_, {});
      return;
    }
    DriftReport report;
    report.serialNumber = serialNumber_;
    report.golden = golden_;
    report.since = since_;
    report.time = time;
    for (const ParameterDifference& field : shown_) report.changes.push_back(DifferenceJson(field));
    publisher_->PublishRetained(topic_, DriftPayload(report));
  }

  std::string golden_;
  std::uint16_t serialNumber_;
  MqttPublisher* publisher_;
  std::string topic_;
  std::vector<ParameterDifference> shown_;
  std::chrono::system_clock::time_point since_{};
};

}  // namespace

Outcome CheckGoldenFile(const Options& options) {
  if (options.command != Command::Watch) return Succeeded();
  SensorParameters golden;
  return ReadGolden(options, golden);
}

Outcome WatchCommand(const Options& options, const Identity& identity) {
  SensorParameters golden;
  if (Outcome o = ReadGolden(options, golden); o.status != ExitStatus::Done) return o;
  std::unique_ptr<MqttPublisher> publisher;
  if (options.mqtt) {
    if (Outcome o = StartPublishing(options, identity, publisher); o.status != ExitStatus::Done) {
      return o;
    }
  }
  const auto finish = [&publisher](Outcome outcome) {
    if (publisher) return FinishPublishing(*publisher, std::move(outcome));
    return outcome;
  };
  const std::uint16_t serialNumber = SerialNumber(identity.hardware.info.serial);
  Drift drift(options.file, serialNumber, publisher.get(),
              options.mqtt ? DriftTopic(options.mqtt->prefix, serialNumber) : std::string());
  bool toldNotCompared = false;
  PollSchedule schedule(std::chrono::duration_cast<PollSchedule::Clock::duration>(
      std::chrono::duration<double>(options.pollInterval)));
  int inARow = 0;
  while (!TerminationRequested()) {
    if (publisher) TellPublisherNews(*publisher);
    const auto now = PollSchedule::Clock::now();
    if (!schedule.Due(now) || SensorLineBusy()) {
      const double due = std::chrono::duration<double>(schedule.Wait(now)).count();
      WaitForEvents(std::clamp(due, kShortestNap, kLongestNap));
      continue;
    }
    schedule.Began(now);
    const auto polled = ReadSensorParameters(Memory::Ram, SensorSource(identity, Memory::Ram));
    if (TerminationRequested()) break;
    if (!polled) {
      // A line the sensor closed does not come back by asking again.
      if (polled.failure == LineFailure::NoLine || ++inARow >= kFaultsInARow) {
        return finish(SensorFailure("reading the RAM to compare it with the golden file", polled));
      }
      ForgetLineReport();
      continue;
    }
    inARow = 0;
    const ParameterDifferences differences = Compare(golden, polled.value);
    if (!toldNotCompared && !differences.notCompared.empty()) {
      WriteNotice(NotComparedLine(differences));
      toldNotCompared = true;
    }
    if (const int error = drift.Polled(differences, std::chrono::system_clock::now()); error != 0) {
      return finish(OutputOutcome(error));
    }
  }
  return finish(Succeeded());
}
