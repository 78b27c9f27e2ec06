// The window's cloud against the simulated sensor: RUN fills it through the
// window's record path, within its size, and the views draw it in the
// colours of the rows the sensor matched.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/cloud_panel.h"
#include "app/cloud_records.h"
#include "app/main_window.h"
#include "app/run_loop.h"
#include "app/video_loop.h"
#include "app/window_cloud.h"
#include "files/settings_cloud.h"
#include "files/settings_file.h"
#include "graphs/cloud_plot.h"
#include "graphs/teach_vector_graphs.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::size_t kSize = 50;

// The point sets on the graphs of the 3D view or of the 2D view (by the
// current set's calculation mode unless told).
std::vector<GraphPlotData> CloudSets(int view = 0) {
  std::vector<GraphPlotData> sets;
  const bool view3D = view == 0 ? ppset->Calc_Mode >= 9 && ppset->Calc_Mode <= 13 : view == 3;
  const auto collect = [&](int panel, int graph) {
    std::vector<GraphPlotData> plots;
    GetGraphPlots(panel, graph, plots);
    for (auto& p : plots) {
      if (p.shape == PlotShape::PointSet) sets.push_back(std::move(p));
    }
  };
  if (view3D) {
    for (const GraphPair& g : k3DGraphs) collect(pGraph3D, g.graph);
  } else {
    for (const GraphPair& g : k2DGraphs) collect(pGraph2D, g.graph);
  }
  return sets;
}

class WindowCloudTest : public ConnectTest {
 protected:
  static void SwitchCloud(int on) {
    SetCtrlVal(pGraph2D, GRAPH2D_SWcloud, on);
    DeliverEvent(pGraph2D, GRAPH2D_SWcloud, EVENT_COMMIT);
  }
  static void SetSize(std::size_t size) {
    SetCtrlVal(CloudPanel(), CLOUD_NUMcloudSize, static_cast<double>(size));
    DeliverEvent(CloudPanel(), CLOUD_NUMcloudSize, EVENT_COMMIT);
  }
};

TEST_F(WindowCloudTest, RunFillsTheCloudWithinItsSizeInTheColoursOfTheRowsMatched) {
  StartProgram(true);
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  SwitchCloud(1);
  ASSERT_TRUE(WindowCloudShown());
  ASSERT_TRUE(CloudPanelShown());
  int on3D = 0;
  GetCtrlVal(pGraph3D, GRAPH3D_SWcloud, on3D);
  EXPECT_EQ(on3D, 1);
  SetSize(kSize);
  ASSERT_EQ(WindowCloudSize(), kSize);

  const std::uint64_t before = runRecords;
  std::vector<std::uint64_t> added;
  {
    LoopSteps steps(runRecords);
    steps.At(10, [&] { added.push_back(WindowCloud().Added()); })
        .At(30, [&] { added.push_back(WindowCloud().Added()); })
        .At(2 * kSize, [&] { added.push_back(WindowCloud().Added()); })
        .StopAfter(4);
    Click(pPA, PANEL_BTNRun);
  }
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_GE(added[0], 10u);
  EXPECT_GT(added[1], added[0]);
  EXPECT_GT(added[2], added[1]);
  EXPECT_GE(added[2], 2 * kSize);

  // The size holds: the newest records, the last the one the window shows.
  const RecordCloud& cloud = WindowCloud();
  EXPECT_EQ(cloud.Size(), kSize);
  EXPECT_EQ(cloud.Added(), runRecords - before);
  const EvidenceRecord& last = cloud.At(kSize - 1);
  EXPECT_EQ(last.features[static_cast<std::size_t>(Feature::Freq)], raw.freq);
  EXPECT_EQ(last.features[static_cast<std::size_t>(Feature::Ampl)], raw.ampl);
  EXPECT_EQ(last.features[static_cast<std::size_t>(Feature::Expt)], raw.expt / 10);
  EXPECT_EQ(last.sensorRow, raw.hitVector);

  // Drawn at the loop's end: all of it, each point in its row's colour.
  const auto sets = CloudSets();
  ASSERT_FALSE(sets.empty());
  for (const GraphPlotData& s : sets) {
    ASSERT_EQ(s.colors.size(), kSize);
    std::vector<int> expected;
    for (std::size_t i = 0; i < kSize; ++i) expected.push_back(CloudColorOf(cloud.At(i).sensorRow));
    std::vector<int> drawn = s.colors;
    std::sort(expected.begin(), expected.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(s.opacities.back(), 255);
  }

  // Hidden: off the views, and a run adds to it still.
  SwitchCloud(0);
  EXPECT_TRUE(CloudSets().empty());
  int on2D = 1;
  GetCtrlVal(pGraph3D, GRAPH3D_SWcloud, on2D);
  EXPECT_EQ(on2D, 0);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(WindowCloudTest, TheSizeIsKeptInTheSettingsFileFromOneStartToTheNext) {
  StartProgram(false);
  EXPECT_EQ(WindowCloudSize(), DEFAULT_CLOUD_SIZE);
  // At the default the file keeps its sections as they were.
  ASSERT_EQ(WriteIniFile(settingsFile_.string()).result, 0);
  EXPECT_EQ(FileText(settingsFile_).find("[CLOUD]"), std::string::npos);

  SwitchCloud(1);
  SetSize(kSize);
  ASSERT_EQ(WriteIniFile(settingsFile_.string()).result, 0);
  const std::string text = FileText(settingsFile_);
  EXPECT_NE(text.find("[CLOUD]"), std::string::npos) << text;
  EXPECT_NE(text.find("Size = 50"), std::string::npos) << text;
  ShutDown();
  EXPECT_FALSE(WindowCloudShown());
  ASSERT_EQ(StartUp(), 0);
  EXPECT_EQ(WindowCloudSize(), kSize);

  // A size out of range reads as the default.
  for (const char* size : {"0", "100001", "-5", "many"}) {
    std::string edited = FileText(settingsFile_);
    const std::size_t at = edited.find("Size = ");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, edited.find('\n', at) - at, std::string("Size = ") + size);
    std::ofstream(settingsFile_) << edited;
    ReadIniFile(settingsFile_.string());
    SetWindowCloudSize(CloudSizeSetting());
    EXPECT_EQ(WindowCloudSize(), DEFAULT_CLOUD_SIZE) << size;
  }
}

// Run's JSON lines of `count` records: FREQ 100 + i, the sensor's row 0, 1
// or none in turn.
std::string RunLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int row = i % 3 == 2 ? 255 : i % 3;
    text +=
        "{\"time\":\"2026-05-01T08:00:00.000Z\",\"level\":7,\"freq\":" + std::to_string(100 + i) +
        ",\"ampl\":640,\"area\":512,\"vlen\":300,\"expt\":2500," +
        "\"hit_vector\":" + std::to_string(row) + "}\n";
  }
  return text;
}

TEST_F(WindowCloudTest, OpenRecordsFillsTheCloudUntilALiveLoopStarts) {
  StartProgram(true);
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  SwitchCloud(1);
  SetSize(kSize);
  const std::string file = (dir_ / "cloud.jsonl").string();
  std::ofstream(file) << RunLines(120);
  const std::string missing = (dir_ / "no-such-recording.jsonl").string();

  std::string chosen = file;
  SetDialogResponder([&](const DialogRequest& r) {
    dialogs_.push_back(r);
    return r.kind == DialogKind::FileSelect ? DialogAnswer{VAL_EXISTING_FILE_SELECTED, chosen}
                                            : DialogAnswer{};
  });
  DeliverEvent(CloudPanel(), CLOUD_BTNcloudOpen, EVENT_COMMIT);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].mode, FileSelectMode::Load);
  EXPECT_EQ(Status(), "50 of 120 records of run's JSON lines from cloud.jsonl");
  const RecordCloud& cloud = WindowCloud();
  ASSERT_EQ(cloud.Size(), kSize);
  // The newest 50: records 70 to 119.
  EXPECT_EQ(cloud.At(0).features[static_cast<std::size_t>(Feature::Freq)], 170);
  EXPECT_EQ(cloud.At(kSize - 1).features[static_cast<std::size_t>(Feature::Freq)], 219);
  const auto sets = CloudSets();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets[0].x.size(), kSize);
  std::string text;
  GetCtrlVal(CloudPanel(), CLOUD_TEXTBOXcloudStats, text);
  EXPECT_EQ(text.rfind("50 records", 0), 0u) << text;

  // Another calculation mode chosen: the cloud and its statistics follow the
  // view the operator sees, before the set is sent, and stay there.
  const std::uint16_t mode = ppset->Calc_Mode;
  const int otherView = mode >= 9 && mode <= 13 ? 2 : 3;
  const int otherMode = otherView == 3 ? 9 : 4;
  SetCtrlVal(pPara1, PARA1_DROPcalcmode, otherMode);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_VAL_CHANGED);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_COMMIT);
  EXPECT_FALSE(CloudSets(otherView).empty());
  EXPECT_TRUE(CloudSets(otherView == 3 ? 2 : 3).empty());
  const EvidenceRecord again = cloud.At(kSize - 1);
  WindowCloud().Add(again);
  DrawWindowCloud(true);
  EXPECT_FALSE(CloudSets(otherView).empty());
  EXPECT_TRUE(CloudSets(otherView == 3 ? 2 : 3).empty());
  GetCtrlVal(CloudPanel(), CLOUD_TEXTBOXcloudStats, text);
  // Mode 9 compares FREQ, AREA and AMPL; mode 4 FREQ and AMPL.
  EXPECT_EQ(text.find("\nAREA") != std::string::npos, otherMode == 9) << text;
  SetCtrlVal(pPara1, PARA1_DROPcalcmode, mode);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_VAL_CHANGED);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_COMMIT);

  // A file that cannot be read says why and leaves the cloud as it was.
  chosen = missing;
  DeliverEvent(CloudPanel(), CLOUD_BTNcloudOpen, EVENT_COMMIT);
  EXPECT_NE(Status().find("no-such-recording.jsonl"), std::string::npos) << Status();
  EXPECT_EQ(cloud.Size(), kSize);
  EXPECT_EQ(cloud.At(kSize - 1).features[static_cast<std::size_t>(Feature::Freq)], 219);

  // Opened while RUN runs: the recording stays as it is, RUN adds nothing to it.
  {
    LoopSteps steps(runRecords);
    steps
        .At(3,
            [&] {
              chosen = file;
              DeliverEvent(CloudPanel(), CLOUD_BTNcloudOpen, EVENT_COMMIT);
            })
        .StopAfter(5);
    Click(pPA, PANEL_BTNRun);
  }
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  ASSERT_EQ(cloud.Size(), kSize);
  EXPECT_EQ(cloud.At(0).features[static_cast<std::size_t>(Feature::Freq)], 170);
  EXPECT_EQ(cloud.At(kSize - 1).features[static_cast<std::size_t>(Feature::Freq)], 219);

  // The next RUN replaces the recording with its own records.
  const std::uint64_t before = runRecords;
  {
    LoopSteps steps(runRecords);
    steps.StopAfter(5);
    Click(pPA, PANEL_BTNRun);
  }
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  const std::uint64_t run = runRecords - before;
  EXPECT_EQ(cloud.Added(), run);
  EXPECT_EQ(cloud.Size(), std::min<std::size_t>(run, kSize));
  EXPECT_EQ(cloud.At(cloud.Size() - 1).features[static_cast<std::size_t>(Feature::Freq)], raw.freq);
}

}  // namespace

namespace {

TEST(CloudStatisticsText, FeaturesOfTheModeThenEachRowInUseAndNone) {
  // FREQ 100 .. 109 tenths, AMPL 640; rows 0, 0, 1, none in turn.
  std::vector<EvidenceRecord> records;
  const std::uint16_t rows[] = {0, 0, 1, NO_ROW_MATCHED};
  for (std::uint16_t i = 0; i < 8; ++i) {
    EvidenceRecord r;
    r.features = {static_cast<std::uint16_t>(100 + i), 640, 512, 300, 250};
    r.sensorRow = rows[i % 4];
    records.push_back(r);
  }
  const FeatureSet freqAmpl = Bit(Feature::Freq) | Bit(Feature::Ampl);
  const std::string text = CloudStatisticsText(StatisticsOf(records, freqAmpl), 3);
  const std::vector<std::string> expected = {
      "8 records, in the rows' units",
      "        median     MAD  0.15 % 99.85 %",
      "FREQ     103.5     2.0   100.0   107.0",
      "AMPL     640.0     0.0   640.0   640.0",
      "matched",
      "row  1  50.0 %",
      "row  2  25.0 %",
      "row  3   0.0 %",
      "none    25.0 %",
  };
  std::string want;
  for (const std::string& line : expected) want += line + "\n";
  EXPECT_EQ(text, want);

  // A recorder file's records carry no row.
  const std::string noRow =
      CloudStatisticsText(StatisticsOf(records, freqAmpl, {ALL_FEATURES, false}), 3);
  EXPECT_NE(noRow.find("matched rows: not known (the records do not carry the sensor's row)"),
            std::string::npos)
      << noRow;
  EXPECT_EQ(noRow.find("row  1"), std::string::npos) << noRow;
}

}  // namespace

namespace {

TEST_F(WindowCloudTest, VideoFillsTheCloudOnTheViewOfTheModeChosen) {
  StartProgram(true);
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  // A 3D mode chosen on the parameter page, not sent: its view is shown,
  // and VIDEO draws its live point there.
  ASSERT_LT(ppset->Calc_Mode, 9);
  SetCtrlVal(pPara1, PARA1_DROPcalcmode, 9);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_VAL_CHANGED);
  DeliverEvent(pPara1, PARA1_DROPcalcmode, EVENT_COMMIT);
  SetCtrlVal(pGraph3D, GRAPH3D_SWcloud, 1);
  DeliverEvent(pGraph3D, GRAPH3D_SWcloud, EVENT_COMMIT);
  const std::uint64_t before = videoPasses;
  {
    LoopSteps steps(videoPasses);
    steps.StopAfter(4);
    Click(pPA, PANEL_BTNVideo);
  }
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  EXPECT_EQ(WindowCloud().Size(), videoPasses - before);
  const auto sets = CloudSets(3);
  ASSERT_FALSE(sets.empty());
  for (const GraphPlotData& s : sets) EXPECT_EQ(s.x.size(), WindowCloud().Size());
  EXPECT_TRUE(CloudSets(2).empty());
}

}  // namespace
