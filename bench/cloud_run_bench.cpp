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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cloud_panel.h"
#include "app/display_sink.h"
#include "app/window_cloud.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "evidence/record_cloud.h"
#include "graphs/cloud_plot.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "paired_ratio.h"
#include "support/sim_process.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "window_run_slice.h"

namespace {

constexpr int kSlices = 30;
constexpr double kSliceSeconds = 0.5;
constexpr double kGoal = 0.95;
constexpr int kDrawings = 200;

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
  PreferOffscreen();
  QApplication app(argc, argv);
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow()) return 1;
  std::printf("platform %s\n", QApplication::platformName().toUtf8().constData());
  if (sim.command("fault clear") != "OK" || !ConnectCountingTcp(sim.tcpPort())) return 1;
  Settle();

  // The cloud filled once, shown.
  SwitchCloud(1);
  Tally fill;
  while (WindowCloud().Size() < DEFAULT_CLOUD_SIZE) RunSlice(fill, 1.0);
  SwitchCloud(0);
  Settle();

  const PairedRuns runs = RunPairs(kSlices, [](bool shown, Tally& tally) {
    SwitchCloud(shown ? 1 : 0);
    if (!shown) WindowRecords().Remove(WindowCloudSink());
    Settle();
    RunSlice(tally, kSliceSeconds);
    if (!shown) WindowRecords().Add(WindowCloudSink());
    Settle();
  });
  PrintPairedPace(runs,
                  {"without the cloud",
                   "cloud of " + std::to_string(WindowCloud().Size()) + " shown", "without"},
                  kGoal);
  PrintPairedCpu(runs, "without the cloud", "shown");
  SwitchCloud(1);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH2D);
  std::printf("one drawing of the cloud of %zu records with its statistics: %.2f ms\n",
              WindowCloud().Size(), DrawingMilliseconds());
  DiscardWindowCloud();
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
