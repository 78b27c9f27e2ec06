// velmar-vudad-cli run --mqtt --sparkplug against the simulator and a broker
// on this machine (mosquitto, started here), at QoS 1: its records per second
// delivered to a subscriber as a share of the same run publishing JSON (goal:
// at least 0.95), in slices of a second that alternate so both see the same
// load; and the mean payload of a record in each shape. A slice's records are
// those that reached the subscriber; it ends with the run's last word (the
// death certificate, the "offline" status), so all of them are in.
//
//   sparkplug_run_bench [SLICES]    (8 slices of each unless given)

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_run.h"
#include "loop_measures.h"
#include "mqtt_run_setup.h"

namespace {

constexpr double kSliceSeconds = 1.0;
constexpr int kSlices = 8;
constexpr double kPaceGoal = 0.95;
constexpr int kProcessMs = 60000;
constexpr int kDeliveryMs = 30000;

std::size_t Count(const std::vector<Received>& m, const std::string& part) {
  return static_cast<std::size_t>(std::count_if(m.begin(), m.end(), [&part](const Received& r) {
    return r.topic.find(part) != std::string::npos || r.payload.find(part) != std::string::npos;
  }));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int slices = argc > 1 ? std::atoi(argv[1]) : kSlices;
  MqttRunSetup setup({"velmar/#", "spBv1.0/#"});
  if (!setup.ready()) return 1;
  Subscriber& json = setup.subscriber(0);
  Subscriber& sparkplug = setup.subscriber(1);
  const QString line = LocalAddress(setup.sim.tcpPort());
  const QStringList run{"--tcp",
                        line,
                        "run",
                        "--seconds",
                        QString::number(kSliceSeconds),
                        "--mqtt",
                        LocalAddress(setup.broker.port()),
                        "--qos",
                        "1"};
  const auto records = [](const std::vector<Received>& m, const std::string& topic, double& bytes) {
    std::size_t n = 0;
    for (const Received& r : m) {
      if (r.topic.find(topic) == std::string::npos) continue;
      ++n;
      bytes += static_cast<double>(r.payload.size());
    }
    return n;
  };
  Tally plain;
  Tally shaped;
  std::size_t offline = 0;
  std::size_t deaths = 0;
  for (int slice = 0; slice < slices; ++slice) {
    // The simulator serves one client at a time: each run has closed its
    // connection when it ends, the next comes after it.
    if (!RunCli(run, {}, kProcessMs)) return 1;
    if (!WaitForOffline(json, ++offline, kDeliveryMs)) {
      std::fprintf(stderr, "no offline status after slice %d\n", slice);
      return 1;
    }
    plain.seconds += kSliceSeconds;

    if (!RunCli(run + QStringList{"--sparkplug", "bench/node"}, {}, kProcessMs)) return 1;
    ++deaths;
    if (!sparkplug.WaitFor([deaths](const auto& m) { return Count(m, "/NDEATH/") >= deaths; },
                           kDeliveryMs)) {
      std::fprintf(stderr, "no death certificate after slice %d\n", slice);
      return 1;
    }
    shaped.seconds += kSliceSeconds;
  }
  double jsonBytes = 0.0;
  double sparkplugBytes = 0.0;
  plain.records = static_cast<double>(records(json.messages(), "/record", jsonBytes));
  shaped.records = static_cast<double>(records(sparkplug.messages(), "/DDATA/", sparkplugBytes));
  const double share = shaped.perSecond() / plain.perSecond();
  std::printf(
      "velmar-vudad-cli run --mqtt --sparkplug (QoS 1): %.1f records/s, run --mqtt (JSON) %.1f "
      "records/s, %.3f of it (goal >= %.2f: %s)\n",
      shaped.perSecond(), plain.perSecond(), share, kPaceGoal, Verdict(share >= kPaceGoal));
  std::printf("payload of a record: Sparkplug B %.0f bytes, JSON %.0f bytes\n",
              shaped.records > 0 ? sparkplugBytes / shaped.records : 0.0,
              plain.records > 0 ? jsonBytes / plain.records : 0.0);
  return 0;
}
