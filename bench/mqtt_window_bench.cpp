// The window's RUN against the simulator while "publish to MQTT" is on and
// the broker hangs (a port that takes the connection and never answers) or
// refuses (a port nobody listens on): its records per second as a share of
// RUN with the option off (goal: at least 0.95 each), in slices that
// alternate off, hanging, off, refusing, so all see the same load. The
// publisher is started as RUN starts and ended as the option changes, both
// inside the slices.
//
//   mqtt_window_bench [ROUNDS]    (8 rounds of four slices of 0.5 s unless given)

#include <netinet/in.h>
#include <sys/socket.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/record_publishing.h"
#include "bench_window.h"
#include "common/unique_fd.h"
#include "loop_measures.h"
#include "support/sim_process.h"

namespace {

constexpr int kRounds = 8;
constexpr double kSliceSeconds = 0.5;
constexpr double kGoal = 0.95;
// A loopback port of a broker that does not serve. Listening: the kernel
// takes the connection and nobody ever answers (a broker that hangs). Not
// listening: bound, so no one else gets it, and every connect is refused.
struct SilentPort {
  UniqueFd fd;
  int port = 0;
  explicit SilentPort(bool listening) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (!fd.valid() || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), size) != 0 ||
        (listening && ::listen(fd.get(), 16) != 0) ||
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0) {
      return;
    }
    port = ntohs(a.sin_port);
  }
};

void Publishing(int brokerPort) {
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, brokerPort > 0 ? 1 : 0);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "127.0.0.1:" + std::to_string(brokerPort));
  SetCtrlVal(pConn, CONN_RINGmqttQos, 1);
}

// RUN for a slice; its records and seconds into the tally.
void RunSlice(Tally& tally) {
  QTimer::singleShot(static_cast<int>(kSliceSeconds * 1000),
                     [] { DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK); });
  tcpRecords = 0;
  const double start = Timer();
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_LEFT_CLICK);
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_COMMIT);
  tally.seconds += Timer() - start;
  tally.records += static_cast<double>(tcpRecords);
}

void Print(const char* what, const Tally& on, const Tally& off) {
  const double share = on.perSecond() / off.perSecond();
  std::printf(
      "RUN publishing to a broker that %s: %.1f records/s, %.3f of RUN without "
      "publishing (goal >= %.2f: %s)\n",
      what, on.perSecond(), share, kGoal, share >= kGoal ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : kRounds;
  SimProcess sim;
  if (!sim.started()) {
    std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
    return 1;
  }
  const SilentPort hanging(true);
  const SilentPort refusing(false);
  if (hanging.port == 0 || refusing.port == 0 || !OpenProgramWindow()) return 1;
  stop_flag = LOOP_IDLE;
  if (!ConnectCountingTcp(sim.tcpPort())) return 1;
  Tally off;
  Tally hangs;
  Tally refuses;
  for (int round = 0; round < rounds; ++round) {
    Publishing(0);
    RunSlice(off);
    Publishing(hanging.port);
    RunSlice(hangs);
    Publishing(0);
    RunSlice(off);
    Publishing(refusing.port);
    RunSlice(refuses);
  }
  Publishing(0);
  StopRecordPublishing();
  std::printf("RUN without publishing: %.1f records/s\n", off.perSecond());
  Print("takes the connection and never answers", hangs, off);
  Print("refuses the connection", refuses, off);
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
