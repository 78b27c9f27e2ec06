// RUN against the simulator, with the window shown.
//
// Processor time: the sensor answers each request after 10 ms (about 100
// records a second); the program's processor seconds per wall second while
// RUN shows them (goal: at most 0.01), over TCP loopback and over the
// simulator's pseudo-terminal, and while connected and idle (goal: at most
// 0.01).
//
// Pace: the sensor answers at once; RUN's records per second as a share of a
// bare client that makes the same request and draws nothing (goal: at least
// 0.97), in slices that alternate with the bare client's so both see the same
// load.
//
//   run_loop_bench [cpu | pace]    (both when no part is named)
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/transfer.h"
#include "bare_client.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "support/sim_process.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "window_run_slice.h"

namespace {

constexpr double kCpuSeconds = 3.0;
constexpr int kSlices = 16;
constexpr double kSliceSeconds = 0.25;
constexpr int kSensorDelayMs = 10;
constexpr double kRunGoal = 0.01;
constexpr double kIdleGoal = 0.01;
constexpr double kPaceGoal = 0.97;

bool OpenSerial(const SimProcess& sim) {
  comtype = COMTYPE_RS232;
  rs232port = 1;
  if (OpenComConfig(rs232port, sim.ptyPath(), 115200, PARITY_NONE, 8, 1, 512, 512) != 0) {
    return false;
  }
  SetComTime(rs232port, TIMEOUT);
  rs232_con = 1;
  return true;
}

void CloseSerial() {
  CloseCom(rs232port);
  rs232_con = 0;
}

// The window's own event loop, connected and idle, for seconds.
Tally Idle(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  Tally tally;
  const double cpu0 = CpuSeconds();
  const double start = Timer();
  loop.exec();
  tally.seconds = Timer() - start;
  tally.cpu = CpuSeconds() - cpu0;
  return tally;
}

// Records over the serial line since the simulator's order log was cleared:
// the log keeps the last 1024 orders, more than a measurement at 10 ms takes.
double SerialRecords(SimProcess& sim) {
  const std::string log = sim.command("get log");
  double records = 0.0;
  for (std::size_t at = log.find("8:0"); at != std::string::npos; at = log.find("8:0", at + 1)) {
    ++records;
  }
  return records;
}

// The figures of one RUN at the sensor delay. A loaded machine answers more
// slowly than 100 records a second, and fewer records cost less: the processor
// time per record times 100 is what 100 records a second would cost at most
// (the window draws the records at most four times a second, not once a record).
void PrintRun(const char* transport, const Tally& t) {
  const double perRecord = t.records > 0.0 ? t.cpu / t.records : 0.0;
  std::printf(
      "RUN over %s, sensor delay %d ms: %.1f records/s, cpu/wall %.4f, %.3f ms per record, "
      "at most %.4f at 100 records/s (goal <= %.2f: %s)\n",
      transport, kSensorDelayMs, t.perSecond(), t.cpuPerSecond(), perRecord * 1000.0,
      perRecord * 100.0, kRunGoal, Verdict(t.cpuPerSecond() <= kRunGoal));
}

// Processor time at a sensor delay of 10 ms, over TCP and the serial line,
// running and idle. false when the simulator cannot be reached.
bool MeasureProcessorTime(SimProcess& sim) {
  const std::string delay = "fault delay " + std::to_string(kSensorDelayMs) + " always";
  if (sim.command(delay).rfind("OK", 0) != 0 || !ConnectCountingTcp(sim.tcpPort())) return false;
  Settle();
  Tally tcp;
  RunSlice(tcp, kCpuSeconds);
  const Tally idle = Idle(kCpuSeconds);
  DisconnectTcp();
  Settle();
  PrintRun("TCP", tcp);
  std::printf("connected over TCP and idle: cpu/wall %.4f (goal <= %.2f: %s)\n",
              idle.cpuPerSecond(), kIdleGoal, Verdict(idle.cpuPerSecond() <= kIdleGoal));
  std::fflush(stdout);

  if (OpenSerial(sim)) {
    Settle();
    sim.command("log clear");
    Tally serial;
    RunSlice(serial, kCpuSeconds);
    serial.records = SerialRecords(sim);
    const Tally serialIdle = Idle(kCpuSeconds);
    CloseSerial();
    PrintRun("the serial line", serial);
    std::printf("connected over the serial line and idle: cpu/wall %.4f (goal <= %.2f: %s)\n",
                serialIdle.cpuPerSecond(), kIdleGoal,
                Verdict(serialIdle.cpuPerSecond() <= kIdleGoal));
  } else {
    std::printf("serial line: the simulator's pseudo-terminal does not open\n");
  }
  std::fflush(stdout);
  return true;
}

// RUN's pace beside the bare client's, the sensor answering at once. The
// simulator serves one client at a time: the program goes before the bare
// client comes.
bool MeasurePace(SimProcess& sim) {
  if (sim.command("fault clear") != "OK") return false;
  Tally program;
  Tally bare;
  for (int slice = 0; slice < kSlices; ++slice) {
    if (!ConnectCountingTcp(sim.tcpPort())) return false;
    RunSlice(program, kSliceSeconds);
    DisconnectTcp();
    Settle();
    RunBareClient(sim.tcpPort(), bare, kSliceSeconds);
    Settle();
  }
  const double share = program.perSecond() / bare.perSecond();
  std::printf(
      "RUN at the sensor's pace: %.1f records/s, bare client %.1f records/s, %.2f of the "
      "bare client (goal >= %.2f: %s)\n",
      program.perSecond(), bare.perSecond(), share, kPaceGoal, Verdict(share >= kPaceGoal));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  const std::string part = argc > 1 ? argv[1] : "";
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow()) return 1;
  std::printf("platform %s\n", QApplication::platformName().toUtf8().constData());

  if (part != "pace" && !MeasureProcessorTime(sim)) return 1;
  if (part != "cpu" && !MeasurePace(sim)) return 1;
  DiscardPanel(pPA);
  return 0;
}
