// The frame log's cost to RUN, against the simulator with the window shown.
//
// RUN's records per second with the frame log closed and with it open (its
// window shown, every frame kept in its ring, the list refreshed as it is
// for the operator), the sensor answering at once; in slices that alternate,
// so both see the same load. Goal: open at least 0.9 of closed, as the median
// of the pairs of slices (a burst of load from elsewhere spoils one pair, not
// the figure); the share over all slices beside it. Also the program's
// processor time per record in each.
//
// Also the time the log's observer takes for one frame of a record's size,
// with the ring full, by itself.
//
//   frame_log_bench
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_log_window.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_log.h"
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
constexpr double kGoal = 0.9;
constexpr int kAdds = 1'000'000;

// Nanoseconds the ring takes for one reply of a record's size, ring full.
double AddNanoseconds() {
  FrameLog log;
  const std::vector<std::uint8_t> reply(kRecordReply, 0x5A);
  FrameEvent event;
  event.direction = FrameDirection::Received;
  event.outcome = FrameOutcome::Answered;
  event.bytes = reply;
  for (std::size_t i = 0; i < FrameLog::kCapacity; ++i) log.Add(event);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kAdds; ++i) {
    event.time = i;
    log.Add(event);
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - t0;
  // Read back, so that the copies cannot be left out.
  volatile std::int64_t last = log.Find(log.End() - 1)->time;
  (void)last;
  return took.count() / kAdds;
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow()) return 1;
  std::printf("platform %s\n", QApplication::platformName().toUtf8().constData());
  std::printf("the log's observer and ring, one %d-byte reply: %.1f ns\n", kRecordReply,
              AddNanoseconds());
  std::fflush(stdout);

  if (sim.command("fault clear") != "OK" || !ConnectCountingTcp(sim.tcpPort())) return 1;
  // Below the main window, not over it: its showing and hiding would
  // otherwise change what of the main window has to be painted.
  OpenFrameLog();
  SetPanelPos(FrameLogPanel(), kMainPanelHeight + 4, 0);
  CloseFrameLog();
  Settle();
  const PairedRuns runs = RunPairs(kSlices, [](bool withLog, Tally& tally) {
    // The window is shown before RUN starts: opening it is not RUN's cost.
    if (withLog) OpenFrameLog();
    Settle();
    RunSlice(tally, kSliceSeconds);
    if (withLog) CloseFrameLog();
    Settle();
  });
  const FrameLog* log = ShownFrameLog();
  PrintPairedPace(runs, {"log closed", "log open", "closed"}, kGoal,
                  "; frames kept " + std::to_string(log != nullptr ? log->Size() : 0));
  PrintPairedCpu(runs, "log closed", "log open");
  DiscardFrameLog();
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
