// velmar-vudad-cli run --mqtt against the simulator and a broker on this
// machine (mosquitto, started here), at QoS 1: its records per second as a
// share of run to standard output (goal: at least 0.95), in slices of a
// second that alternate with run's so both see the same load; and the time
// from a record's arrival (its "time" in the payload) to its delivery to a
// subscriber on the same machine, median and 99th percentile. Each slice's
// pace is its records over its seconds, which the command line counts from
// its first request, so start-up (process, connect, identification, the
// broker's connect) is not counted against it.
//
// The payload's time is to the millisecond and cut, not rounded: each
// latency reads 0 to 1 ms (0.5 ms on average) more than it was.
//
//   mqtt_run_bench [SLICES]    (8 slices of each unless given)

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cli_output.h"
#include "cli_run.h"
#include "loop_measures.h"
#include "mqtt_run_setup.h"

namespace {

constexpr double kSliceSeconds = 1.0;
constexpr int kSlices = 8;
constexpr double kPaceGoal = 0.95;
constexpr int kProcessMs = 60000;
constexpr int kDeliveryMs = 30000;

// The payload's "time" ("2025-03-14T09:26:53.589Z") as a time point.
std::chrono::system_clock::time_point PayloadTime(const std::string& payload) {
  const auto at = payload.rfind("\"time\":\"");
  std::tm utc{};
  int ms = 0;
  if (at == std::string::npos ||
      std::sscanf(payload.c_str() + at + 8, "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &utc.tm_year,
                  &utc.tm_mon, &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms) != 7) {
    return {};
  }
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(ms);
}

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int slices = argc > 1 ? std::atoi(argv[1]) : kSlices;
  MqttRunSetup setup({"velmar/+/record", "velmar/+/status"});
  if (!setup.ready()) return 1;
  Subscriber& records = setup.subscriber(0);
  Subscriber& status = setup.subscriber(1);
  QTemporaryDir dir;
  const QString out = dir.filePath("records.csv");
  const QString line = LocalAddress(setup.sim.tcpPort());
  const QString seconds = QString::number(kSliceSeconds);
  Tally plain;
  Tally published;
  std::size_t offline = 0;
  for (int slice = 0; slice < slices; ++slice) {
    // The simulator serves one client at a time: each run has closed its
    // connection when it ends, the next comes after it.
    if (!RunCli({"--tcp", line, "run", "--seconds", seconds}, out, kProcessMs)) return 1;
    plain.records += RecordLines(out);
    plain.seconds += kSliceSeconds;

    const std::size_t before = records.messages().size();
    if (!RunCli({"--tcp", line, "run", "--seconds", seconds, "--mqtt",
                 LocalAddress(setup.broker.port()), "--qos", "1"},
                out, kProcessMs)) {
      return 1;
    }
    // Its last word, the "offline" status, comes after its last record.
    if (!WaitForOffline(status, ++offline, kDeliveryMs)) {
      std::fprintf(stderr, "no offline status after slice %d\n", slice);
      return 1;
    }
    published.records += static_cast<double>(records.messages().size() - before);
    published.seconds += kSliceSeconds;
  }
  records.WaitForCount(static_cast<std::size_t>(published.records), kDeliveryMs);

  std::vector<double> latencyMs;
  for (const Received& r : records.messages()) {
    const auto arrived = PayloadTime(r.payload);
    if (arrived.time_since_epoch().count() == 0) continue;
    latencyMs.push_back(std::chrono::duration<double, std::milli>(r.at - arrived).count());
  }
  const double share = published.perSecond() / plain.perSecond();
  std::printf(
      "velmar-vudad-cli run --mqtt (QoS 1): %.1f records/s, run to standard output %.1f "
      "records/s, %.3f of it (goal >= %.2f: %s)\n",
      published.perSecond(), plain.perSecond(), share, kPaceGoal, Verdict(share >= kPaceGoal));
  const std::size_t count = latencyMs.size();
  const double median = Percentile(latencyMs, 0.5);
  const double p99 = Percentile(latencyMs, 0.99);
  std::printf(
      "arrival -> delivery to a subscriber on this machine: median %.2f ms, 99th percentile "
      "%.2f ms over %zu records (the arrival time is cut to the millisecond: 0 to 1 ms too "
      "much)\n",
      median, p99, count);
  return 0;
}
