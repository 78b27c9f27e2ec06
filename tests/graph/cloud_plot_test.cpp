// The cloud on the teach-vector views: each quantity in the views' units,
// the colours of the sensor's rows, the fading order, and which graphs get
// the one point set.

#include "graphs/cloud_plot.h"

#include <algorithm>
#include <set>

#include "graphs/graph_setup.h"
#include "graphs/teach_vector_graphs.h"
#include "model/captions.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "view_fixture.h"

namespace {

// FREQ 32.5 lines, AMPL 640, AREA 700, VLEN 800, exposure 2,500 us.
EvidenceRecord Record(std::uint16_t sensorRow, std::uint16_t freq = 325) {
  EvidenceRecord r;
  r.features = {freq, 640, 700, 800, 250};
  r.sensorRow = sensorRow;
  return r;
}

TEST(CloudPlot, EachQuantityInTheUnitsTheViewsPlot) {
  const EvidenceRecord r = Record(0);
  const struct {
    Quantity q;
    double value;
  } cases[] = {
      {Quantity::Freq, 32.5},  {Quantity::Ampl, 640.0}, {Quantity::Area, 700.0},
      {Quantity::Vlen, 800.0}, {Quantity::Expt2D, 2.5}, {Quantity::Expt3D, 250.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CloudValue(r, c.q), c.value) << int(c.q);
}

TEST(CloudPlot, RowsTakeTheirColoursAndNoRowIsGrey) {
  EXPECT_EQ(CloudColorOf(0), colArr[0]);
  EXPECT_EQ(CloudColorOf(20), colArr[20]);
  EXPECT_EQ(CloudColorOf(NO_ROW_MATCHED), kCloudNoRowColor);
  // A damaged record's row beyond the table is no row either.
  EXPECT_EQ(CloudColorOf(21), kCloudNoRowColor);
  // The grey is no row's colour.
  EXPECT_EQ(std::count(colArr.begin(), colArr.end(), kCloudNoRowColor), 0);
}

// A full ring: 40 records through a cloud of 24, rows 0, 1 and none in turn,
// FREQ counting up so each point tells which record it is.
TEST(CloudPlot, OlderPointsFaintFirstEachColourOfAStepTogether) {
  RecordCloud cloud(24);
  const std::uint16_t rows[] = {0, 1, NO_ROW_MATCHED};
  for (std::uint16_t i = 0; i < 40; ++i) cloud.Add(Record(rows[i % 3], i));
  const CloudPoints p = CloudPointsOf(cloud, Quantity::Freq, Quantity::Ampl);
  ASSERT_EQ(p.x.size(), 24u);
  ASSERT_EQ(p.colors.size(), 24u);
  ASSERT_EQ(p.opacities.size(), 24u);
  // Every record of the ring once, the 16 oldest gone.
  std::set<double> seen(p.x.begin(), p.x.end());
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_DOUBLE_EQ(*seen.begin(), 1.6);
  EXPECT_DOUBLE_EQ(*seen.rbegin(), 3.9);
  // Faintest first, up to solid; the newest record solid and drawn last.
  EXPECT_TRUE(std::is_sorted(p.opacities.begin(), p.opacities.end()));
  EXPECT_EQ(p.opacities.front(), kCloudOldestOpacity);
  EXPECT_EQ(p.opacities.back(), 255);
  EXPECT_DOUBLE_EQ(p.x.back(), 3.9);
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const auto record = static_cast<std::uint16_t>(p.x[i] * 10.0 + 0.5);
    EXPECT_EQ(p.colors[i], CloudColorOf(rows[record % 3])) << i;
    // Older records never lie over newer ones of a fainter step.
    if (i > 0 && p.opacities[i] == p.opacities[i - 1] && p.colors[i] == p.colors[i - 1]) {
      EXPECT_LT(p.x[i - 1], p.x[i]) << i;
    }
  }
  // Within a step a colour comes in one run.
  for (std::size_t i = 1; i < p.x.size(); ++i) {
    if (p.opacities[i] != p.opacities[i - 1] || p.colors[i] == p.colors[i - 1]) continue;
    for (std::size_t j = i + 1; j < p.x.size() && p.opacities[j] == p.opacities[i]; ++j) {
      EXPECT_NE(p.colors[j], p.colors[i - 1]) << "colour back in step at " << j;
    }
  }
}

TEST(CloudPlot, ExposureStripRunsFromTheOldestAtTheLeft) {
  RecordCloud cloud(5);
  for (std::uint16_t i = 0; i < 5; ++i) {
    EvidenceRecord r = Record(0);
    r.features[static_cast<std::size_t>(Feature::Expt)] = static_cast<std::uint16_t>(100 * i);
    cloud.Add(r);
  }
  const CloudPoints p = CloudStripPointsOf(cloud);
  ASSERT_EQ(p.x.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // One colour, so the order is the records' own.
    EXPECT_DOUBLE_EQ(p.x[i], 1.0 + 99.0 * static_cast<double>(i) / 4.0) << i;
    EXPECT_DOUBLE_EQ(p.y[i], static_cast<double>(i)) << i;  // milliseconds
  }
}

TEST(CloudPlot, AQuantityTheRecordsLackIsNotDrawn) {
  RecordCloud cloud(10);
  // A recorder file: AMPL, FREQ, AREA and the exposure time, no row.
  const EvidenceKinds recorder{static_cast<FeatureSet>(Bit(Feature::Freq) | Bit(Feature::Ampl) |
                                                       Bit(Feature::Area) | Bit(Feature::Expt)),
                               false};
  const std::vector<EvidenceRecord> records(3, Record(NO_ROW_MATCHED));
  cloud.Fill(records, recorder);
  EXPECT_EQ(CloudPointsOf(cloud, Quantity::Freq, Quantity::Ampl).x.size(), 3u);
  EXPECT_TRUE(CloudPointsOf(cloud, Quantity::Freq, Quantity::Vlen).x.empty());
  EXPECT_TRUE(CloudPointsOf(cloud, Quantity::Vlen, Quantity::Expt3D).x.empty());
}

class CloudViewTest : public ViewTest {
 protected:
  void TearDown() override {
    ClearCloudPlots();
    ViewTest::TearDown();
  }

  // The point sets on a graph.
  static std::vector<GraphPlotData> Sets(int panel, int graph) {
    std::vector<GraphPlotData> sets;
    for (GraphPlotData& p : Plots(panel, graph)) {
      if (p.shape == PlotShape::PointSet) sets.push_back(std::move(p));
    }
    return sets;
  }
};

TEST_F(CloudViewTest, OnePointSetOnEachShownGraphOfTheModesView) {
  RecordCloud cloud(100);
  for (int i = 0; i < 30; ++i) cloud.Add(Record(static_cast<std::uint16_t>(i % 2)));
  const TeachTable table = Table({kDefaultTeachRow, kDefaultTeachRow});

  Init2DGraph(4, table);  // FREQ/AMPL
  DrawCloud(cloud, 4);
  for (const GraphPair& g : k2DGraphs) {
    const auto sets = Sets(pGraph2D, g.graph);
    if (g.graph != GRAPH2D_GRAPH2DFreqAmpl) {
      EXPECT_TRUE(sets.empty()) << g.graph;
      continue;
    }
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].x.size(), 30u);
    EXPECT_DOUBLE_EQ(sets[0].x[0], 32.5);
    EXPECT_DOUBLE_EQ(sets[0].y[0], 640.0);
    // Over the tolerance shapes: drawn after them.
    EXPECT_EQ(Plots(pGraph2D, g.graph).back().shape, PlotShape::PointSet);
  }
  ASSERT_EQ(Sets(pGraph2D, GRAPH2D_GRAPH2Dexpt).size(), 1u);
  EXPECT_DOUBLE_EQ(Sets(pGraph2D, GRAPH2D_GRAPH2Dexpt)[0].y[0], 2.5);

  // A set-up clears the graphs: the cloud comes back with it, on the mode's graph.
  Init2DGraph(5, table);  // FREQ/AREA
  EXPECT_TRUE(Sets(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl).empty());
  ASSERT_EQ(Sets(pGraph2D, GRAPH2D_GRAPH2DFreqArea).size(), 1u);
  EXPECT_DOUBLE_EQ(Sets(pGraph2D, GRAPH2D_GRAPH2DFreqArea)[0].y[0], 700.0);

  // A 3D mode: the cloud leaves the 2D view for the shown 3D graphs.
  SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DFreqVlen, Attr::Visible, 0);
  Init3DGraph(9, table);
  for (const GraphPair& g : k3DGraphs) {
    const bool shown = Visible(pGraph3D, g.graph);
    EXPECT_EQ(Sets(pGraph3D, g.graph).size(), shown ? 1u : 0u) << g.graph;
  }
  EXPECT_TRUE(Sets(pGraph3D, GRAPH3D_GRAPH3DFreqVlen).empty());
  const auto expt = Sets(pGraph3D, GRAPH3D_GRAPH3DAmplExpt);
  if (Visible(pGraph3D, GRAPH3D_GRAPH3DAmplExpt)) {
    ASSERT_EQ(expt.size(), 1u);
    EXPECT_DOUBLE_EQ(expt[0].x[0], 640.0);
    EXPECT_DOUBLE_EQ(expt[0].y[0], 250.0);
  }
  EXPECT_TRUE(Sets(pGraph2D, GRAPH2D_GRAPH2DFreqArea).empty());
  EXPECT_TRUE(Sets(pGraph2D, GRAPH2D_GRAPH2Dexpt).empty());

  ClearCloudPlots();
  for (const GraphPair& g : k3DGraphs) EXPECT_TRUE(Sets(pGraph3D, g.graph).empty()) << g.graph;
}

TEST_F(CloudViewTest, DrawnAgainOnlyWhenRecordsCame) {
  RecordCloud cloud(100);
  cloud.Add(Record(0));
  Init2DGraph(4, Table({kDefaultTeachRow}));
  DrawCloud(cloud, 4);
  const auto first = Sets(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl);
  ASSERT_EQ(first.size(), 1u);
  DrawCloud(cloud, 4);
  const auto same = Sets(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].handle, first[0].handle);
  cloud.Add(Record(1));
  DrawCloud(cloud, 4);
  const auto next = Sets(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next[0].handle, first[0].handle);
  EXPECT_EQ(next[0].x.size(), 2u);
  EXPECT_EQ(next[0].colors.back(), colArr[1]);
}

}  // namespace
