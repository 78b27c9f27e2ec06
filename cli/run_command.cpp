// run: evaluation records as fast as the sensor answers, one line each on
// standard output, until the count, the time, or Ctrl-C / SIGTERM; with
// --mqtt each record is published to the broker as well (or only there);
// with --reconnect a lost line is got back and the run goes on.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/output_format.h"
#include "cli/progress.h"
#include "cli/publishing.h"
#include "cli/reconnect.h"
#include "cli/standard_output.h"
#include "cli/termination.h"
#include "link/line_clock.h"
#include "sensor/measure.h"
#include "sensor/serial_number.h"
#include "ui/utility.h"

namespace {

// A request that fails is passed over; this many in a row mean the sensor is gone.
constexpr int kFaultsInARow = 3;

// Publishes the record with the time it arrived and writes its line, if any:
// the line and the payload carry the same time.
int Deliver(const EvaluationRecord& record, Format format, MqttPublisher* publisher,
            std::uint16_t serialNumber) {
  const std::string time = MillisecondTime(ReplyArrival());
  if (format == Format::Csv) {
    if (const int error = WriteOutput(EvaluationCsvLine(record, time)); error != 0) return error;
  }
  if (format != Format::Jsonl && publisher == nullptr) return 0;
  JsonObject json = EvaluationJson(record);
  if (format == Format::Jsonl) {
    // The object goes on to the payload only when there is a publisher.
    const std::string line = publisher != nullptr ? EvaluationJsonLine(json, time)
                                                  : EvaluationJsonLine(std::move(json), time);
    if (const int error = WriteOutput(line); error != 0) return error;
  }
  if (publisher != nullptr) {
    publisher->Publish(RecordPayload(std::move(json), serialNumber, time));
    TellPublisherNews(*publisher);
  }
  return 0;
}

}  // namespace

Outcome RunCommand(const Options& options, const Identity& identity) {
  std::unique_ptr<MqttPublisher> publisher;
  if (options.mqtt) {
    if (Outcome o = StartPublishing(options, identity, publisher); o.status != ExitStatus::Done) {
      return o;
    }
  }
  const std::uint16_t serialNumber = SerialNumber(identity.hardware.info.serial);
  const auto finish = [&publisher](Progress& progress, Outcome outcome) {
    progress.Finish();
    if (publisher) return FinishPublishing(*publisher, std::move(outcome));
    return outcome;
  };

  if (options.format == Format::Csv) {
    if (const int error = WriteOutput(EvaluationCsvHeader()); error != 0) {
      return OutputOutcome(error);
    }
  }
  Progress progress("records");
  const double start = Timer();
  const std::optional<double> until =
      options.seconds ? std::optional<double>(start + *options.seconds) : std::nullopt;
  int inARow = 0;
  while (!TerminationRequested()) {
    if (options.count && progress.count() >= *options.count) break;
    if (until && Timer() >= *until) break;
    const auto record = ReadEvaluationRecord(0);
    if (!record) {
      progress.Fault();
      progress.Show();
      // A line the sensor closed does not come back by asking again.
      if (record.failure == LineFailure::NoLine || ++inARow >= kFaultsInARow) {
        Outcome failed = SensorFailure("asking for the evaluation record", record);
        if (!options.reconnect) return finish(progress, std::move(failed));
        progress.Clear();
        if (auto end = Reconnect(options, identity.hardware.info, failed.message, until)) {
          return finish(progress, std::move(*end));
        }
        inARow = 0;
        continue;
      }
      ForgetLineReport();
      continue;
    }
    inARow = 0;
    if (const int error = Deliver(record.value, options.format, publisher.get(), serialNumber);
        error != 0) {
      return finish(progress, OutputOutcome(error));
    }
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
