// The window on a capture instead of a sensor: a session against the
// simulated sensor is captured (identification, RUN, VIDEO), then the window
// starts on the capture and shows what it showed then.

#include <cstdlib>
#include <filesystem>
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
  // RUN for `records` records, then STOP, as the operator does.
  static void Run(std::uint64_t records) {
    LoopSteps steps(runRecords);
    steps.StopAfter(records);
    Click(pPA, PANEL_BTNRun);
  }
  // RUN until `records` records have come, STOP pressed during the last one's wait.
  static void RunExactly(std::uint64_t records) {
    LoopSteps steps(runRecords);
    steps.At(records - 1, [] { stop_flag = LOOP_IDLE; });
    Click(pPA, PANEL_BTNRun);
  }
  static void Video(std::uint64_t passes) {
    LoopSteps steps(videoPasses);
    steps.StopAfter(passes);
    Click(pPA, PANEL_BTNVideo);
  }
  static std::string Title() {
    std::string title;
    GetPanelAttribute(pPA, Attr::Title, title);
    return title;
  }
};

TEST_F(WindowReplayTest, TheWindowOnACaptureShowsWhatTheSensorShowedThen) {
  const std::string path = (dir_ / "window.pcapng").string();
  std::string error;
  auto capture = LineCapture::Start(path, error);
  ASSERT_NE(capture, nullptr) << error;
  StartProgram(true);
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_TTAB);
  std::uint64_t before = runRecords;
  Run(6);
  const std::uint64_t liveRecords = runRecords - before;
  const EvaluationRecord liveRecord = raw;
  const std::vector<double> liveTable = RecordTable();
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
  before = videoPasses;
  Video(3);
  const std::uint64_t livePasses = videoPasses - before;
  const std::vector<double> liveVideo = Shown(pVideo, VIDEO_GRAPHVideo);
  const EvaluationRecord liveLast = raw;
  ShutDown();
  capture.reset();
  const CaptureContents recorded = ReadCapture(path);
  ASSERT_TRUE(recorded.readable) << recorded.error;
  // What the window showed last is what the sensor sent last.
  ASSERT_TRUE(SameRecord(LastRecorded(recorded), liveLast));
  // scripts/replay-screenshot.sh plays this capture in the window it shows.
  if (const char* keep = std::getenv("VUDAD_KEEP_REPLAY_CAPTURE"); keep != nullptr) {
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  }

  // No sensor now: the simulator is told to answer nothing.
  Sim("fault drop always");
  ProgramOptions options;
  options.replayFile = path;
  options.replaySpeed = 1.0;  // as recorded: STOP lands where it landed then
  StartProgram(false, options);
  EXPECT_NE(Title().find("REPLAY of window.pcapng"), std::string::npos) << Title();
  EXPECT_EQ(Status().rfind(kReplayStatusPrefix, 0), 0U) << Status();
  ASSERT_FALSE(Dimmed(pPA, PANEL_BTNRun)) << Status();
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_TTAB);
  before = runRecords;
  RunExactly(liveRecords);
  EXPECT_EQ(runRecords - before, liveRecords);
  EXPECT_TRUE(SameRecord(raw, liveRecord));
  EXPECT_EQ(RecordTable(), liveTable);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
  // What would change the sensor is refused, and the window says why.
  const std::string orders = Orders();
  const struct {
    int* panel;
    int button;
    const char* text;
  } refused[] = {
      {&pPA, PANEL_BTNSend,
       "SEND refused: the window plays a recording, and SEND would change "
       "the sensor"},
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
  // VIDEO runs to the recording's end, and says so.
  before = videoPasses;
  Click(pPA, PANEL_BTNVideo);
  EXPECT_EQ(videoPasses - before, livePasses);
  EXPECT_EQ(Status().rfind(kReplayEndedPrefix, 0), 0U) << Status();
  EXPECT_NE(Log().find("the recording has ended"), std::string::npos) << Log();
  EXPECT_EQ(Shown(pVideo, VIDEO_GRAPHVideo), liveVideo);
  EXPECT_TRUE(SameRecord(raw, liveLast));
  Sim("fault clear");
}

}  // namespace
