// The cloud's cost to RUN, against the simulator with the window shown.
//
// RUN's records per second without the cloud (its sink out of the window's
// record path) and with it shown (the CLOUD switch as the operator turns it:
// the sink takes every record, the teach-vector view draws the last 2,000
// records as it draws the live point, and the cloud's panel shows their
// statistics), the sensor answering at once; in slices that alternate, so
// both see the same load. The cloud is full before the first slice, so every
// drawing draws all of it. Goal: shown at least 0.95 of without, as the median
// of the pairs of slices (a burst of load from elsewhere spoils one pair, not
// the figure); the share over all slices beside it. Also the program's
// processor time per record in each, and the time one drawing of the cloud
// takes by itself (its point sets and statistics built, the graphs painted).
//
//   cloud_run_bench
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/cloud_panel.h"
#include "app/display_sink.h"
#include "app/window_cloud.h"
#include "bench_window.h"
#include "evidence/record_cloud.h"
#include "graphs/cloud_plot.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "support/sim_process.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kSlices = 30;
constexpr double kSliceSeconds = 0.5;
constexpr double kGoal = 0.95;
constexpr int kDrawings = 200;

// RUN clicked, STOP's mouse-down after the slice.
void RunSlice(Tally& tally, double seconds = kSliceSeconds) {
  QTimer::singleShot(static_cast<int>(seconds * 1000),
                     [] { DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK); });
  tcpRecords = 0;
  const double cpu0 = CpuSeconds();
  const double start = Timer();
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_LEFT_CLICK);
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_COMMIT);
  tally.seconds += Timer() - start;
  tally.cpu += CpuSeconds() - cpu0;
  tally.records += static_cast<double>(tcpRecords);
}

void Settle() {
  const double until = Timer() + 0.1;
  while (Timer() < until) ProcessSystemEvents();
}

void SwitchCloud(int on) {
  SetCtrlVal(pGraph2D, GRAPH2D_SWcloud, on);
  DeliverEvent(pGraph2D, GRAPH2D_SWcloud, EVENT_COMMIT);
}

// Milliseconds one drawing of the full cloud takes, painted: a record added
// before each, so every one draws.
double DrawingMilliseconds() {
  const EvidenceRecord last = WindowCloud().At(WindowCloud().Size() - 1);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kDrawings; ++i) {
    WindowCloud().Add(last);
    DrawWindowCloud(true);
    ProcessSystemEvents();
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
  return took.count() / kDrawings;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  SimProcess sim;
  if (!sim.started()) {
    std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
    return 1;
  }
  if (!OpenProgramWindow()) return 1;
  stop_flag = LOOP_IDLE;
  std::printf("platform %s\n", QApplication::platformName().toUtf8().constData());
  if (sim.command("fault clear") != "OK" || !ConnectCountingTcp(sim.tcpPort())) return 1;
  Settle();

  // The cloud filled once, shown.
  SwitchCloud(1);
  Tally fill;
  while (WindowCloud().Size() < DEFAULT_CLOUD_SIZE) RunSlice(fill, 1.0);
  SwitchCloud(0);
  Settle();

  Tally off;
  Tally on;
  std::vector<double> pairShares;
  for (int slice = 0; slice < kSlices; ++slice) {
    Tally pairOff;
    Tally pairOn;
    // Either goes first in turn, so neither always follows the other.
    for (const bool shown : {slice % 2 == 0, slice % 2 != 0}) {
      SwitchCloud(shown ? 1 : 0);
      if (!shown) WindowRecords().Remove(WindowCloudSink());
      Settle();
      RunSlice(shown ? pairOn : pairOff);
      if (!shown) WindowRecords().Add(WindowCloudSink());
      Settle();
    }
    pairShares.push_back(pairOn.perSecond() / pairOff.perSecond());
    for (const auto& [all, one] : {std::pair{&off, &pairOff}, std::pair{&on, &pairOn}}) {
      all->records += one->records;
      all->seconds += one->seconds;
      all->cpu += one->cpu;
    }
  }
  std::sort(pairShares.begin(), pairShares.end());
  const double median = pairShares[pairShares.size() / 2];
  std::printf(
      "RUN at the sensor's pace: without the cloud %.1f records/s, cloud of %zu shown %.1f "
      "records/s (%.3f); median of %zu pairs %.3f of without (goal >= %.2f: %s)\n",
      off.perSecond(), WindowCloud().Size(), on.perSecond(), on.perSecond() / off.perSecond(),
      pairShares.size(), median, kGoal, median >= kGoal ? "met" : "NOT MET");
  std::printf("processor time per record: without the cloud %.1f us, shown %.1f us (%+.1f %%)\n",
              off.cpuPerRecord() * 1e6, on.cpuPerRecord() * 1e6,
              (on.cpuPerRecord() / off.cpuPerRecord() - 1.0) * 100.0);
  SwitchCloud(1);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH2D);
  std::printf("one drawing of the cloud of %zu records with its statistics: %.2f ms\n",
              WindowCloud().Size(), DrawingMilliseconds());
  DiscardWindowCloud();
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
