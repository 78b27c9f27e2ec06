// RUN against the simulator over TCP loopback for 200,000 records (or the
// count given as the first argument) while about 1 % of the sensor's replies
// to them are spoilt at random. The kind of fault changes every tenth of the
// run: a bad header check, a bad data check, an error reply, noise before the
// frame, a header without the record; and, rarer, the sensor hanging up. A
// loop that a fault ended is started again, after CONNECT where the line went.
//
// Prints the records, the faults the simulator injected, the loop ends the
// program reported ("Timeout RS232 Line!"), the reconnections, and the
// resident memory and open descriptors at 1,000 records and at the end.
// Goal: every fault reported once, memory growth <= 1 MB, descriptors equal.
#include <dirent.h>

#include <QApplication>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/run_loop.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "support/sim_process.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::uint64_t kRecords = 200'000;
constexpr std::uint64_t kEarlyMark = 1'000;

// One tenth of the run each, in turn; every rule hits only replies to ORD_RAW.
constexpr std::array<std::string_view, 10> kFaultRules = {
    "corrupt-header order 8 random 1 seed 11",
    "corrupt-data order 8 random 1 seed 12",
    "error 1 order 8 random 1 seed 13",
    "garbage 16 order 8 random 1 seed 14",
    "length 0 order 8 random 1 seed 15",
    "corrupt-header order 8 random 1 seed 16",
    "corrupt-data order 8 random 1 seed 17",
    "error 2 order 8 random 1 seed 18",
    "garbage 3 order 8 random 1 seed 19",
    // Each hang-up costs the 2 s timeout and a CONNECT: fewer of them.
    "close order 8 random 0.05 seed 20",
};

struct Usage {
  long rssKb = 0;
  int fds = 0;
};

Usage Measure() {
  Usage u;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) u.rssKb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ++u.fds;
    }
    closedir(dir);
    --u.fds;  // the descriptor of the listing itself
  }
  return u;
}

// The frames the simulator's random rule has hit ("... injected N").
std::uint64_t Injected(SimProcess& sim) {
  const std::string list = sim.command("fault list");
  const auto at = list.rfind("injected ");
  return at == std::string::npos ? 0 : std::strtoull(list.c_str() + at + 9, nullptr, 10);
}

std::string Status() {
  std::string text;
  GetCtrlVal(pPA, PANEL_TEXTstatus, text);
  return text;
}

void Click(int panel, int control) {
  DeliverEvent(panel, control, EVENT_LEFT_CLICK);
  DeliverEvent(panel, control, EVENT_COMMIT);
}

// CONNECT through the connection tab, as the operator makes it.
bool Connect(int port) {
  SetCtrlVal(pConn, CONN_DROPComType, 1);
  DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
  SetCtrlVal(pConn, CONN_STRINGipAddress, "127.0.0.1");
  SetCtrlVal(pConn, CONN_StringPortNumber, std::to_string(port));
  Click(pConn, CONN_CBTNTryToConnect);
  return tcp_con == 1 && stop_flag == LOOP_IDLE;
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  const std::uint64_t target = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : kRecords;
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow() || !Connect(sim.tcpPort())) {
    std::fprintf(stderr, "no connection to the simulator: %s\n", Status().c_str());
    return 1;
  }

  std::uint64_t injected = 0;
  std::uint64_t reported = 0;
  std::uint64_t otherEnds = 0;
  std::uint64_t reconnects = 0;
  std::size_t segment = 0;
  const std::uint64_t first = runRecords;
  const auto records = [first] { return runRecords - first; };
  const auto segmentEnd = [target](std::size_t s) { return target * (s + 1) / kFaultRules.size(); };
  Usage early;
  bool earlyTaken = false;

  // Measures at 1,000 records and ends each tenth of the run as STOP would.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!earlyTaken && records() >= kEarlyMark) {
      early = Measure();
      earlyTaken = true;
    }
    if (stop_flag == LOOP_RUNNING && records() >= segmentEnd(segment)) StopLoops();
  });
  watch.start(1);

  sim.command("fault " + std::string(kFaultRules[0]));
  const double start = Timer();
  while (segment < kFaultRules.size()) {
    Click(pPA, PANEL_BTNRun);
    if (stop_flag == LOOP_FAILED && Status() == "Timeout RS232 Line!") {
      ++reported;
    } else if (records() < segmentEnd(segment)) {
      ++otherEnds;
    }
    if (tcp_con != 1) {
      if (!Connect(sim.tcpPort())) {
        std::fprintf(stderr, "CONNECT failed: %s\n", Status().c_str());
        return 1;
      }
      ++reconnects;
    }
    if (records() >= segmentEnd(segment)) {
      injected += Injected(sim);
      sim.command("fault clear");
      if (++segment < kFaultRules.size()) sim.command("fault " + std::string(kFaultRules[segment]));
    }
  }
  const double seconds = Timer() - start;
  watch.stop();
  const Usage end = Measure();

  std::printf("records %llu in %.1f s (%.0f per second), %llu reconnections\n",
              static_cast<unsigned long long>(records()), seconds,
              static_cast<double>(records()) / seconds,
              static_cast<unsigned long long>(reconnects));
  std::printf(
      "faults injected %llu, reported %llu, loop ends without a fault %llu: %s\n",
      static_cast<unsigned long long>(injected), static_cast<unsigned long long>(reported),
      static_cast<unsigned long long>(otherEnds),
      injected == reported && otherEnds == 0 ? "every fault accounted for" : "NOT ACCOUNTED FOR");
  std::printf("resident memory at %llu records %ld kB, at the end %ld kB (growth %+ld kB)\n",
              static_cast<unsigned long long>(kEarlyMark), early.rssKb, end.rssKb,
              end.rssKb - early.rssKb);
  std::printf("open descriptors at %llu records %d, at the end %d\n",
              static_cast<unsigned long long>(kEarlyMark), early.fds, end.fds);
  DiscardPanel(pPA);
  return injected == reported && otherEnds == 0 ? 0 : 2;
}
