// VIDEO against the simulated sensor over TCP and over a pseudo-terminal:
// the open page's graphs change every pass, a page switch draws on the new
// page, SEND runs between passes, a lost sensor and the window's close end
// the loop as they should.

#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/run_loop.h"
#include "app/transfer.h"
#include "app/video_loop.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using Transport = SimTransport;

// What a graph shows, in a form two passes can be compared by.
std::vector<double> Shown(int panel, int graph) {
  std::vector<double> v;
  std::vector<GraphPlotData> plots;
  GetGraphPlots(panel, graph, plots);
  for (const auto& p : plots) v.insert(v.end(), p.y.begin(), p.y.end());
  double x = 0.0, y = 0.0;
  if (GetGraphCursor(panel, graph, 1, &x, &y) == 0) v.insert(v.end(), {x, y});
  return v;
}

class VideoTest : public ConnectTest, public testing::WithParamInterface<Transport> {
 protected:
  void Connect() {
    StartConnectedBy(GetParam());
    ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
  }
  // Runs VIDEO; every check runs after each pass until it returns true
  // (then STOP is pressed) or ten seconds have passed.
  static bool RunVideo(const std::function<bool()>& check) {
    bool done = false;
    QTimer timer;
    const double start = Timer();
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (stop_flag != LOOP_RUNNING) return;
      if (check() || Timer() - start > 10.0) {
        done = Timer() - start <= 10.0;
        stop_flag = LOOP_IDLE;  // what STOP's mouse-down does
      }
    });
    timer.start(20);
    Click(pPA, PANEL_BTNVideo);
    return done;
  }
};

struct PageGraphs {
  int page;
  std::vector<std::pair<int*, int>> graphs;
};

TEST_P(VideoTest, EachPageRedrawsItsGraphsEveryPass) {
  Connect();
  SetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, 0);  // full ranges: the live point moves freely
  // One wide vector, so the live point moves inside the 3D view's ranges too.
  (*pttable)[0] = TeachRow{640, 512, 512, 512, 100, 500, 100, 0};
  ppset->Max_Vector_No = 1;
  const std::vector<PageGraphs> pages = {
      {0, {{&pVisp, VISP_GRAPHVideoSmall}, {&pVisp, VISP_GRAPHSpectraSmall}}},
      {1, {{&pSpec, SPEC_GRAPHSpectra}}},
      {2, {{&pVideo, VIDEO_GRAPHVideo}}},
      {3, {{&pGraph2D, GRAPH2D_GRAPH2DFreqAmpl}, {&pGraph2D, GRAPH2D_GRAPH2DVlenArea}}},
      {4, {{&pGraph3D, GRAPH3D_GRAPH3DSpectra}, {&pGraph3D, GRAPH3D_GRAPH3DAreaAmpl}}},
  };
  for (const PageGraphs& p : pages) {
    SetTabPageAttribute(pPA, PANEL_TABgraph, p.page, Attr::Visible, 1);
    SetActiveTabPage(pPA, PANEL_TABgraph, p.page);
    std::map<int, std::vector<std::vector<double>>> seen;
    const bool changed = RunVideo([&] {
      bool all = true;
      for (const auto& [panel, graph] : p.graphs) {
        auto& s = seen[graph];
        const auto now = Shown(*panel, graph);
        if (s.empty() || s.back() != now) s.push_back(now);
        all = all && s.size() >= 3;
      }
      return all;
    });
    EXPECT_TRUE(changed) << "page " << p.page;
    EXPECT_EQ(Status(), "Data-Transfer Stopped!") << "page " << p.page;
    EXPECT_EQ(stop_flag, LOOP_IDLE);
    EXPECT_FALSE(Dimmed(pPA, PANEL_BTNVideo));
    EXPECT_FALSE(Dimmed(pPA, PANEL_BTNGet));
  }
}

TEST_P(VideoTest, SwitchingThePageDrawsOnTheNewPage) {
  Connect();
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_SPEC);
  int passesOnVideo = 0;
  std::vector<double> lastVideo;
  EXPECT_TRUE(RunVideo([&] {
    std::vector<GraphPlotData> spectrum;
    GetGraphPlots(pSpec, SPEC_GRAPHSpectra, spectrum);
    if (spectrum.empty()) return false;
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
    const auto video = Shown(pVideo, VIDEO_GRAPHVideo);
    if (!video.empty() && video != lastVideo) ++passesOnVideo, lastVideo = video;
    return passesOnVideo >= 2;
  }));
}

TEST_P(VideoTest, SendDuringVideoRunsAfterThePassAndTheLoopGoesOn) {
  Connect();
  Sim("log clear");
  bool sent = false;
  EXPECT_TRUE(RunVideo([&] {
    if (!sent) {
      Click(pPA, PANEL_BTNSend);  // during the loop: waits for the pass
      sent = WaitingOperations() == "SEND RAM SET0";
      return false;
    }
    return WaitingOperations().empty() && Orders().find(" 1:") != std::string::npos &&
           Orders().rfind("9:1") > Orders().find(" 1:");
  }));
  const std::string orders = Orders();
  // SEND (order 1, set then table) follows a complete pass, and the next pass follows it.
  const auto send = orders.find(" 1:");
  ASSERT_NE(send, std::string::npos) << orders;
  EXPECT_NE(orders.rfind("9:1", send), std::string::npos) << orders;
  EXPECT_NE(orders.find("8:0", send), std::string::npos) << orders;
}

INSTANTIATE_TEST_SUITE_P(Transports, VideoTest, testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto& info) {
                           return info.param == Transport::Tcp ? "Tcp" : "Pty";
                         });

class VideoEndTest : public ConnectTest {};

// The sensor goes away in the middle of VIDEO: the spectrum request fails,
// nothing of the pass is drawn and the connection page says so in red.
TEST_F(VideoEndTest, SensorLostEndsTheLoopWithTheTimeoutTexts) {
  auto own = std::make_unique<SimProcess>();
  ASSERT_TRUE(own->started()) << own->error();
  StartProgram(false);
  ConnectOverTcp(std::to_string(own->tcpPort()));
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
  int passes = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++passes == 5) own.reset();  // kills the simulator
  });
  timer.start(20);
  Click(pPA, PANEL_BTNVideo);
  EXPECT_EQ(stop_flag, LOOP_FAILED);
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  EXPECT_NE(Log().find("Timeout RS232-Line!\n"), std::string::npos) << Log();
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_CONN);
  int color = 0;
  GetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, color);
  EXPECT_EQ(color, 0xFF0000);
  // The sensor's end of the connection closed with it: the line shows gone,
  // the buttons as after DISCONNECT.
  EXPECT_EQ(tcp_con, 0);
  EXPECT_TRUE(Dimmed(pPA, PANEL_BTNVideo));
}

// A record request that fails while the spectrum still comes ends the loop
// after the pass, as STOP would; the operator still learns why.
TEST_F(VideoEndTest, FailedRecordRequestStaysVisible) {
  StartProgram(true);
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
  Sim("fault drop order 8 count 1");
  Click(pPA, PANEL_BTNVideo);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(Status(), "Data-Transfer Stopped! The sensor did not answer.");
  EXPECT_NE(Log().find("Timeout RS232-Line!"), std::string::npos) << Log();
}

// STOP and then VIDEO while RUN's last record is still on its way from a slow
// sensor: VIDEO starts once RUN has ended, never inside its wait.
TEST_F(VideoEndTest, VideoClickedWhileRunsLastRecordWaitsStartsAfterIt) {
  StartProgram(true);
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
  // A few records in, the next one is held back; STOP and VIDEO come while
  // the loop waits for it.
  bool armed = false;
  LoopSteps slow(runRecords);
  slow.At(3, [&armed] {
    Sim("fault delay 600 order 8 count 1");
    armed = true;
  });
  const StepWhen clicks(
      [&armed] {
        return armed && AwaitingReplyTo(ORD_RAW, 0) &&
               sim_->command("fault list").find("delay 600") == std::string::npos;
      },
      [] {
        Click(pPA, PANEL_BTNStop);
        Click(pPA, PANEL_BTNVideo);
      });
  Click(pPA, PANEL_BTNRun);
  EXPECT_TRUE(clicks.taken());
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");

  const std::uint64_t passesBefore = videoPasses;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (stop_flag == LOOP_RUNNING && videoPasses >= passesBefore + 3) {
      DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
    }
  });
  timer.start(20);
  const double start = Timer();
  while (videoPasses < passesBefore + 3 && Timer() - start < 10.0) ProcessSystemEvents();
  timer.stop();

  EXPECT_GE(videoPasses, passesBefore + 3);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(Status(), "Data-Transfer Stopped!");
  EXPECT_EQ(Log().find("Timeout"), std::string::npos) << Log();
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNVideo));
}

TEST_F(VideoEndTest, ClosingTheWindowDuringVideoEndsTheEventLoopWithZero) {
  StartProgram(true);
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
  int passes = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (stop_flag == LOOP_RUNNING && ++passes == 5) DeliverEvent(pPA, 0, EVENT_CLOSE);
  });
  timer.start(20);
  QTimer::singleShot(0, [] { Click(pPA, PANEL_BTNVideo); });
  EXPECT_EQ(RunUserInterface(), 0);
  EXPECT_EQ(exit_flag, 1);
  EXPECT_NE(stop_flag, LOOP_RUNNING);
  exit_flag = 0;
  stop_flag = LOOP_IDLE;
}

}  // namespace
