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
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frame_log_window.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_log.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "support/sim_process.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kSlices = 30;
constexpr double kSliceSeconds = 0.5;
constexpr double kGoal = 0.9;
constexpr int kAdds = 1'000'000;

// RUN clicked, STOP's mouse-down after the slice.
void RunSlice(Tally& tally) {
  QTimer::singleShot(static_cast<int>(kSliceSeconds * 1000),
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
  Tally closed;
  Tally open;
  std::vector<double> pairShares;
  for (int slice = 0; slice < kSlices; ++slice) {
    Tally pairClosed;
    Tally pairOpen;
    // Either goes first in turn, so neither always follows the other.
    for (const bool withLog : {slice % 2 == 0, slice % 2 != 0}) {
      // The window is shown before RUN starts: opening it is not RUN's cost.
      if (withLog) OpenFrameLog();
      Settle();
      RunSlice(withLog ? pairOpen : pairClosed);
      if (withLog) CloseFrameLog();
      Settle();
    }
    pairShares.push_back(pairOpen.perSecond() / pairClosed.perSecond());
    for (const auto& [all, one] : {std::pair{&closed, &pairClosed}, std::pair{&open, &pairOpen}}) {
      all->records += one->records;
      all->seconds += one->seconds;
      all->cpu += one->cpu;
    }
  }
  std::sort(pairShares.begin(), pairShares.end());
  const double median = pairShares[pairShares.size() / 2];
  const FrameLog* log = ShownFrameLog();
  std::printf(
      "RUN at the sensor's pace: log closed %.1f records/s, log open %.1f records/s (%.3f); "
      "median of %zu pairs %.3f of closed (goal >= %.1f: %s); frames kept %zu\n",
      closed.perSecond(), open.perSecond(), open.perSecond() / closed.perSecond(),
      pairShares.size(), median, kGoal, median >= kGoal ? "met" : "NOT MET",
      log != nullptr ? log->Size() : std::size_t{0});
  std::printf("processor time per record: log closed %.1f us, log open %.1f us (%+.1f %%)\n",
              closed.cpuPerRecord() * 1e6, open.cpuPerRecord() * 1e6,
              (open.cpuPerRecord() / closed.cpuPerRecord() - 1.0) * 100.0);
  DiscardFrameLog();
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
