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
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/record_publishing.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "common/unique_fd.h"
#include "loop_measures.h"
#include "support/sim_process.h"
#include "window_run_slice.h"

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

void Print(const char* what, const Tally& on, const Tally& off) {
  const double share = on.perSecond() / off.perSecond();
  std::printf(
      "RUN publishing to a broker that %s: %.1f records/s, %.3f of RUN without "
      "publishing (goal >= %.2f: %s)\n",
      what, on.perSecond(), share, kGoal, Verdict(share >= kGoal));
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : kRounds;
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  const SilentPort hanging(true);
  const SilentPort refusing(false);
  if (hanging.port == 0 || refusing.port == 0 || !OpenProgramWindow()) return 1;
  if (!ConnectCountingTcp(sim.tcpPort())) return 1;
  Tally off;
  Tally hangs;
  Tally refuses;
  for (int round = 0; round < rounds; ++round) {
    Publishing(0);
    RunSlice(off, kSliceSeconds);
    Publishing(hanging.port);
    RunSlice(hangs, kSliceSeconds);
    Publishing(0);
    RunSlice(off, kSliceSeconds);
    Publishing(refusing.port);
    RunSlice(refuses, kSliceSeconds);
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
