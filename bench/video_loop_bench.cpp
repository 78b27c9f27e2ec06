// VIDEO against the simulator over TCP loopback, on each graph page, beside a
// bare client that makes the same three requests per pass: the program's
// passes per second as a share of what the line allows (goal: at least 0.97).

#include <QApplication>
#include <QPixmap>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/transfer.h"
#include "app/video_loop.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/sim_process.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "window_run_slice.h"

namespace {

// Each page runs in slices that alternate with slices of the bare client.
constexpr int kSlices = 16;
constexpr double kSliceSeconds = 0.25;
constexpr double kShareGoal = 0.97;

// Passes and the seconds they took, summed over slices.
struct PassTally {
  double passes = 0.0;
  double seconds = 0.0;
  double perSecond() const { return seconds > 0.0 ? passes / seconds : 0.0; }
};

// With --screenshots DIR: the window while VIDEO runs, one picture per page.
std::string screenshotDir;

// The same three requests per pass, read whole, with nothing drawn.
void RunBareClient(int port, PassTally& tally) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  if (!socket.waitForConnected(2000)) return;
  const auto exchange = [&socket](std::uint8_t order, std::uint16_t argument) {
    FillTxBuf(order, argument, nullptr, 0);
    socket.write(reinterpret_cast<const char*>(szWriteBuf.data()), FRAME_HEADER_SIZE);
    QByteArray reply;
    while (reply.size() < static_cast<int>(FRAME_HEADER_SIZE)) {
      if (!socket.waitForReadyRead(2000)) return false;
      reply += socket.readAll();
    }
    const int length =
        static_cast<unsigned char>(reply[4]) | (static_cast<unsigned char>(reply[5]) << 8);
    while (reply.size() < static_cast<int>(FRAME_HEADER_SIZE) + length) {
      if (!socket.waitForReadyRead(2000)) return false;
      reply += socket.readAll();
    }
    return true;
  };
  int passes = 0;
  const double start = Timer();
  while (Timer() - start < kSliceSeconds) {
    if (!exchange(ORD_RAW, 0) || !exchange(ORD_DATA, 0) || !exchange(ORD_DATA, 1)) break;
    ++passes;
  }
  tally.passes += passes;
  tally.seconds += Timer() - start;
}

void RunVideo(int page, bool picture, PassTally& tally) {
  SetActiveTabPage(pPA, PANEL_TABgraph, page);
  const std::uint64_t before = videoPasses;
  QTimer::singleShot(static_cast<int>(kSliceSeconds * 1000), [page, picture] {
    if (picture && !screenshotDir.empty()) {
      const QString file =
          QString::fromStdString(screenshotDir) + QStringLiteral("/video-page-%1.png").arg(page);
      PanelWidget(pPA)->grab().save(file);
    }
    stop_flag = LOOP_IDLE;
  });
  const double start = Timer();
  DeliverEvent(pPA, PANEL_BTNVideo, EVENT_LEFT_CLICK);
  DeliverEvent(pPA, PANEL_BTNVideo, EVENT_COMMIT);
  tally.seconds += Timer() - start;
  tally.passes += static_cast<double>(videoPasses - before);
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--screenshots") screenshotDir = argv[i + 1];
  }
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow()) return 1;

  // The machine may be shared: each page runs right beside a bare-client run
  // of its own, so that both see the same load. The simulator serves one
  // client at a time: the program goes before the bare client comes.
  constexpr std::array<const char*, 5> kPages = {"small video and spectrum", "spectrum", "video",
                                                 "2D view", "3D view"};
  for (int page = 0; page < 5; ++page) {
    SetTabPageAttribute(pPA, PANEL_TABgraph, page, Attr::Visible, 1);
    PassTally program;
    PassTally bare;
    for (int slice = 0; slice < kSlices; ++slice) {
      if (!ConnectTcp(sim.tcpPort())) return 1;
      RunVideo(page, slice == kSlices - 1, program);
      DisconnectTcp();
      Settle();
      RunBareClient(sim.tcpPort(), bare);
      Settle();
    }
    const double share = program.perSecond() / bare.perSecond();
    std::printf(
        "page %d (%s): %.1f passes/s, bare client %.1f passes/s, %.2f of the bare client "
        "(goal >= %.2f: %s)\n",
        page, kPages[static_cast<std::size_t>(page)], program.perSecond(), bare.perSecond(), share,
        kShareGoal, Verdict(share >= kShareGoal));
    std::fflush(stdout);
  }
  DiscardPanel(pPA);
  return 0;
}
