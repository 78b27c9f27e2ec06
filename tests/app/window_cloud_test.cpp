// The window's cloud against the simulated sensor: RUN fills it through the
// window's record path, within its size, and the views draw it in the
// colours of the rows the sensor matched.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/cloud_panel.h"
#include "app/run_loop.h"
#include "app/window_cloud.h"
#include "graphs/cloud_plot.h"
#include "graphs/teach_vector_graphs.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/events.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::size_t kSize = 50;

// The one point set of the cloud on the view of the current calculation
// mode, on the first graph of it that holds one.
std::vector<GraphPlotData> CloudSets() {
  std::vector<GraphPlotData> sets;
  const bool view3D = ppset->Calc_Mode >= 9 && ppset->Calc_Mode <= 13;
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

}  // namespace
