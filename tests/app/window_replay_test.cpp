// The window on a capture instead of a sensor: a session against the
// simulated sensor is captured (identification, RUN, VIDEO), then the window
// starts on the capture and shows what it showed then.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_options.h"
#include "app/run_loop.h"
#include "app/video_loop.h"
#include "app/window_replay.h"
#include "files/capture_file.h"
#include "files/line_capture.h"
#include "link/evaluation_record.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/events.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

std::vector<double> Shown(int panel, int graph) {
  std::vector<double> v;
  std::vector<GraphPlotData> plots;
  GetGraphPlots(panel, graph, plots);
  for (const auto& p : plots) v.insert(v.end(), p.y.begin(), p.y.end());
  return v;
}

std::vector<double> RecordTable() {
  std::vector<double> values;
  for (int row = 1;; ++row) {
    double v = 0;
    if (GetTableCellVal(pTTAB, TTAB_TABLErecordValues, MakePoint(1, row), v) < 0) break;
    values.push_back(v);
  }
  return values;
}

bool SameRecord(const EvaluationRecord& a, const EvaluationRecord& b) {
  return a.level == b.level && a.freq == b.freq && a.ampl == b.ampl && a.area == b.area &&
         a.vlen == b.vlen && a.results == b.results && a.positions == b.positions;
}

// The last evaluation record the capture holds, as the sensor sent it.
EvaluationRecord LastRecorded(const CaptureContents& capture) {
  EvaluationRecord last{};
  for (const CapturedFrame& f : capture.frames) {
    if (f.kind == CapturedKind::Received && f.outcome == FrameOutcome::Answered &&
        f.bytes.size() == FRAME_HEADER_SIZE + RAW_SIZE && f.bytes[1] == ORD_RAW) {
      last = DecodeEvaluationRecord(std::span(f.bytes).subspan<FRAME_HEADER_SIZE, RAW_SIZE>());
    }
  }
  return last;
}

class WindowReplayTest : public ConnectTest {
 protected:
  // RUN for some records, then STOP, as the operator does.
  static void Run() {
    LoopSteps steps(runRecords);
    steps.StopAfter(6);
    Click(pPA, PANEL_BTNRun);
  }
  static void Video() {
    LoopSteps steps(videoPasses);
    steps.StopAfter(3);
    Click(pPA, PANEL_BTNVideo);
  }
  static std::string Title() {
    std::string title;
    GetPanelAttribute(pPA, Attr::Title, title);
    return title;
  }
  // A session of the window against the simulator, from its start, into a capture.
  void Captured(const std::string& path, const std::function<void()>& session) {
    std::string error;
    auto capture = LineCapture::Start(path, error);
    ASSERT_NE(capture, nullptr) << error;
    StartProgram(true);
    ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
    session();
    ShutDown();
  }
  // The window on the capture, as fast as it asks; no sensor answers meanwhile.
  void Replaying(const std::string& path) {
    Sim("fault drop always");
    ProgramOptions options;
    options.replayFile = path;
    options.replaySpeed = 0.0;
    StartProgram(false, options);
    EXPECT_NE(Title().find("REPLAY of " + std::filesystem::path(path).filename().string()),
              std::string::npos)
        << Title();
    EXPECT_EQ(Status().rfind(kReplayStatusPrefix, 0), 0U) << Status();
  }
  // The loop runs until the capture has nothing more to play, and says so.
  void PlayedToTheEnd() {
    ProcessSystemEvents();  // the line's report joins the log at the next event processing
    EXPECT_EQ(Status().rfind(kReplayEndedPrefix, 0), 0U) << Status();
    EXPECT_NE(Log().find("the recording has ended"), std::string::npos) << Log();
    Sim("fault clear");
  }
};

TEST_F(WindowReplayTest, RunOnACaptureShowsTheRecordsTheSensorSentThen) {
  const std::string path = (dir_ / "run.pcapng").string();
  EvaluationRecord live{};
  std::vector<double> liveTable;
  Captured(path, [&] {
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_TTAB);
    Run();
    live = raw;
    liveTable = RecordTable();
  });
  const CaptureContents recorded = ReadCapture(path);
  ASSERT_TRUE(recorded.readable) << recorded.error;
  ASSERT_TRUE(SameRecord(LastRecorded(recorded), live));

  raw = EvaluationRecord{};
  Replaying(path);
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNRun)) << Status();
  // What would change the sensor is refused, and the window says why.
  const std::string orders = Orders();
  const struct {
    int* panel;
    int button;
    const char* text;
  } refused[] = {
      {&pPA, PANEL_BTNSend,
       "SEND refused: the window plays a recording, and SEND would change the sensor"},
      {&pPA, PANEL_ButtonReset, "RESET refused"},
      {&pTTAB, TTAB_ButtonTeach, "TEACH refused"},
      {&pConn, CONN_CBTNChangeBaudRate, "CHANGE BAUDRATE refused"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    Click(*r.panel, r.button);
    EXPECT_NE(Status().find(r.text), std::string::npos) << Status();
    EXPECT_NE(Log().find(r.text), std::string::npos);
  }
  // Nothing went to a sensor either.
  EXPECT_EQ(Orders(), orders);

  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_TTAB);
  Click(pPA, PANEL_BTNRun);
  EXPECT_TRUE(SameRecord(raw, live));
  EXPECT_EQ(RecordTable(), liveTable);
  PlayedToTheEnd();
}

TEST_F(WindowReplayTest, VideoOnACaptureShowsTheSignalTheSensorSentThen) {
  const std::string path = (dir_ / "video.pcapng").string();
  std::uint64_t livePasses = 0;
  std::vector<double> liveVideo;
  EvaluationRecord live{};
  Captured(path, [&] {
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
    const std::uint64_t before = videoPasses;
    Video();
    livePasses = videoPasses - before;
    liveVideo = Shown(pVideo, VIDEO_GRAPHVideo);
    live = raw;
  });
  ASSERT_FALSE(liveVideo.empty());
  // scripts/replay-screenshot.sh plays this capture in the window it shows.
  if (const char* keep = std::getenv("VUDAD_KEEP_REPLAY_CAPTURE"); keep != nullptr) {
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  }

  Replaying(path);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
  const std::uint64_t before = videoPasses;
  Click(pPA, PANEL_BTNVideo);
  EXPECT_EQ(videoPasses - before, livePasses);
  EXPECT_EQ(Shown(pVideo, VIDEO_GRAPHVideo), liveVideo);
  EXPECT_TRUE(SameRecord(raw, live));
  PlayedToTheEnd();
}

}  // namespace
