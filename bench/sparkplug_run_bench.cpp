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
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loop_measures.h"
#include "publish/broker_process.h"
#include "publish/subscriber.h"
#include "support/sim_process.h"

namespace {

constexpr double kSliceSeconds = 1.0;
constexpr int kSlices = 8;
constexpr double kPaceGoal = 0.95;
constexpr int kProcessMs = 60000;
constexpr int kDeliveryMs = 30000;

bool RunCli(const QStringList& args) {
  QProcess cli;
  cli.setStandardOutputFile(QProcess::nullDevice());
  cli.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli", args);
  if (!cli.waitForFinished(kProcessMs) || cli.exitCode() != 0) {
    std::fprintf(stderr, "velmar-vudad-cli: %s\n", cli.readAllStandardError().constData());
    return false;
  }
  return true;
}

std::size_t Count(const std::vector<Received>& m, const std::string& part) {
  return static_cast<std::size_t>(std::count_if(m.begin(), m.end(), [&part](const Received& r) {
    return r.topic.find(part) != std::string::npos || r.payload.find(part) != std::string::npos;
  }));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int slices = argc > 1 ? std::atoi(argv[1]) : kSlices;
  SimProcess sim;
  if (!sim.started()) {
    std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
    return 1;
  }
  BrokerProcess broker;
  if (!broker.running()) {
    std::fprintf(stderr, "broker: %s\n", broker.error().c_str());
    return 1;
  }
  Subscriber json(broker.port(), "velmar/#");
  Subscriber sparkplug(broker.port(), "spBv1.0/#");
  if (!json.WaitForSubscription() || !sparkplug.WaitForSubscription()) {
    std::fprintf(stderr, "the subscribers were not taken by the broker\n");
    return 1;
  }
  const QString line = "127.0.0.1:" + QString::number(sim.tcpPort());
  const QStringList run{"--tcp",
                        line,
                        "run",
                        "--seconds",
                        QString::number(kSliceSeconds),
                        "--mqtt",
                        "127.0.0.1:" + QString::number(broker.port()),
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
    if (!RunCli(run)) return 1;
    ++offline;
    if (!json.WaitFor([offline](const auto& m) { return Count(m, "\"online\":false") >= offline; },
                      kDeliveryMs)) {
      std::fprintf(stderr, "no offline status after slice %d\n", slice);
      return 1;
    }
    plain.seconds += kSliceSeconds;

    if (!RunCli(run + QStringList{"--sparkplug", "bench/node"})) return 1;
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
      shaped.perSecond(), plain.perSecond(), share, kPaceGoal,
      share >= kPaceGoal ? "met" : "NOT MET");
  std::printf("payload of a record: Sparkplug B %.0f bytes, JSON %.0f bytes\n",
              shaped.records > 0 ? sparkplugBytes / shaped.records : 0.0,
              plain.records > 0 ? jsonBytes / plain.records : 0.0);
  return 0;
}
