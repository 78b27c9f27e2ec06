// velmar-vudad-cli serve against the simulator: the round trip of a read of
// every input register while RUN runs at full pace, median and 99th
// percentile (goal: 99th percentile at most 2 ms), alone and with 16 clients
// polling every 10 ms beside it; and RUN's records per second with those 16
// clients polling as a share of its pace without them (goal: at least 0.95),
// in slices of a second that alternate so both see the same load. RUN's pace
// is read off the record number in the registers at each slice's ends.
//
//   modbus_serve_bench [SLICES] [READS]    (8 slices of each, 20000 reads, unless given)

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_sim.h"
#include "serve/modbus_client.h"
#include "serve/register_map.h"
#include "support/sim_process.h"

namespace {

namespace map = modbus_map;
using Clock = std::chrono::steady_clock;

constexpr int kSlices = 8;
constexpr int kReads = 20000;
constexpr int kPollers = 16;
constexpr auto kPollEvery = std::chrono::milliseconds(10);
constexpr auto kSlice = std::chrono::seconds(1);
constexpr double kP99GoalMs = 2.0;
constexpr double kPaceGoal = 0.95;
constexpr std::string_view kServing = "serving Modbus TCP on 127.0.0.1 port ";

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

std::uint32_t Sequence(ModbusClient& client) {
  const auto r = client.InputRegisters(map::RECORD_SEQUENCE, 2);
  return r ? (std::uint32_t{(*r)[0]} << 16) | (*r)[1] : 0;
}

// Clients polling every 10 ms while `on`, until `end`.
class Pollers {
 public:
  Pollers(int port, int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, port] {
        ModbusClient plc("127.0.0.1", port);
        auto next = Clock::now();
        while (!end_) {
          if (on_) {
            if (!plc.InputRegisters(0, map::INPUT_REGISTERS)) ++errors_;
            next += kPollEvery;
          } else {
            next = Clock::now() + std::chrono::milliseconds(1);
          }
          std::this_thread::sleep_until(next);
        }
      });
    }
  }
  ~Pollers() {
    end_ = true;
    for (auto& t : threads_) t.join();
  }
  void Switch(bool on) { on_ = on; }
  [[nodiscard]] long errors() const { return errors_; }

 private:
  std::atomic<bool> on_ = false;
  std::atomic<bool> end_ = false;
  std::atomic<long> errors_ = 0;
  std::vector<std::thread> threads_;
};

std::vector<double> RoundTrips(ModbusClient& client, int reads) {
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(reads));
  for (int i = 0; i < reads; ++i) {
    const auto start = Clock::now();
    if (!client.InputRegisters(0, map::INPUT_REGISTERS)) {
      std::fprintf(stderr, "read: %s\n", client.error().c_str());
      return {};
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int slices = argc > 1 ? std::atoi(argv[1]) : kSlices;
  const int reads = argc > 2 ? std::atoi(argv[2]) : kReads;
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  QProcess serve;
  serve.setStandardOutputFile(QProcess::nullDevice());
  serve.setReadChannel(QProcess::StandardError);
  serve.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli",
              {"--tcp", "127.0.0.1:" + QString::number(sim.tcpPort()), "serve", "--modbus", "0"});
  std::string err;
  while (err.find(kServing) == std::string::npos || err.find(", unit") == std::string::npos) {
    if (!serve.waitForReadyRead(30000)) {
      std::fprintf(stderr, "serve did not start: %s\n", err.c_str());
      return 1;
    }
    err += serve.readAllStandardError().toStdString();
  }
  const int port = std::stoi(err.substr(err.find(kServing) + kServing.size()));
  ModbusClient client("127.0.0.1", port);
  if (!client.connected()) {
    std::fprintf(stderr, "client: %s\n", client.error().c_str());
    return 1;
  }
  Pollers pollers(port, kPollers);

  std::vector<double> alone = RoundTrips(client, reads);
  pollers.Switch(true);
  std::vector<double> beside = RoundTrips(client, reads);
  pollers.Switch(false);
  if (alone.empty() || beside.empty()) return 1;

  double quiet = 0.0;
  double polled = 0.0;
  for (int slice = 0; slice < 2 * slices; ++slice) {
    const bool on = slice % 2 == 1;
    pollers.Switch(on);
    const std::uint32_t first = Sequence(client);
    std::this_thread::sleep_for(kSlice);
    (on ? polled : quiet) += Sequence(client) - first;
  }
  pollers.Switch(false);
  serve.terminate();
  serve.waitForFinished(10000);

  const double p99 = Percentile(alone, 0.99);
  std::printf(
      "read of %d input registers while RUN runs: median %.3f ms, 99th percentile %.3f ms over "
      "%d reads (goal p99 <= %.1f ms: %s)\n",
      map::INPUT_REGISTERS, Percentile(alone, 0.5), p99, reads, kP99GoalMs,
      p99 <= kP99GoalMs ? "met" : "NOT MET");
  std::printf(
      "  with %d clients polling every 10 ms beside it: median %.3f ms, 99th percentile "
      "%.3f ms\n",
      kPollers, Percentile(beside, 0.5), Percentile(beside, 0.99));
  const double share = quiet > 0.0 ? polled / quiet : 0.0;
  std::printf(
      "RUN with %d clients polling: %.1f records/s, without: %.1f records/s, %.3f of it (goal >= "
      "%.2f: %s); %ld failed polls\n",
      kPollers, polled / slices, quiet / slices, share, kPaceGoal,
      share >= kPaceGoal ? "met" : "NOT MET", pollers.errors());
  return 0;
}
