// Teaching from the window's cloud: a row proposed for the active row, shown
// in the views and its window before it is taken and then taken into the
// grid (and sent by SEND); refused for clouds that give no proposal; the rows
// whose shapes overlap listed, marked in the grid and outlined in the views;
// and SEND's preview telling what the cloud's records would match.

#include <cmath>
#include <random>
#include <vector>

#include "app/main_window.h"
#include "app/overlap_list.h"
#include "app/panel_mapping.h"
#include "app/teach_from_cloud.h"
#include "app/teach_grid.h"
#include "app/window_cloud.h"
#include "graphs/graph_setup.h"
#include "graphs/teach_overlays.h"
#include "model/parameter_model.h"
#include "support/panel_fixture.h"
#include "support/test_support.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using Clock = std::chrono::system_clock;

constexpr std::uint16_t kFreqAmplExpt = 4;  // FREQ/AMPL (2D) + EXPT

// A record at FREQ (tenths), AMPL and EXPT (10 us), the others at 100; the
// records come 10 ms apart.
EvidenceRecord At(double freq, double ampl, double expt, std::size_t i, std::uint16_t row = 0) {
  EvidenceRecord r;
  const auto word = [](double v) { return static_cast<std::uint16_t>(std::lround(v)); };
  r.features = {word(freq), word(ampl), 100, 100, word(expt)};
  r.sensorRow = row;
  r.arrival = Clock::time_point{} + std::chrono::hours(24) + std::chrono::milliseconds(10 * i);
  return r;
}

// n records spread normally around a centre (same seed, same records).
std::vector<EvidenceRecord> Cluster(std::size_t n, double freq, double ampl, double sd,
                                    std::uint32_t seed, std::size_t first = 0) {
  std::mt19937 random(seed);
  std::normal_distribution<double> spread(0.0, sd);
  std::vector<EvidenceRecord> records;
  for (std::size_t i = 0; i < n; ++i) {
    records.push_back(At(freq + spread(random), ampl + spread(random), 100, first + i));
  }
  return records;
}

int CellColour(int column, int row) {
  int colour = -1;
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, row), Attr::TextColor, colour);
  return colour;
}

std::string OverlapList() {
  std::string text;
  GetCtrlVal(pTTAB, TTAB_TEXTBOXoverlaps, text);
  return text;
}

// The series of a colour on the FREQ/AMPL graph of the 2D view.
std::vector<GraphPlotData> SeriesOf(int colour) {
  std::vector<GraphPlotData> plots;
  GetGraphPlots(pGraph2D, GRAPH2D_GRAPH2DFreqAmpl, plots);
  std::erase_if(plots, [colour](const GraphPlotData& p) {
    return p.shape != PlotShape::Series || p.color != colour;
  });
  return plots;
}

// The rows in grid words: FREQ (tenths), AMPL, EXPT (10 us), TOL, EXPT-TOL.
TeachRow Row(std::uint16_t freq, std::uint16_t ampl, std::uint16_t tol) {
  return {freq, ampl, 100, 100, 100, tol, 20, 0};
}

class TeachAssistTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    WindowCloud().Clear();
    pset0.Calc_Mode = kFreqAmplExpt;
    pset0.Eval_Mode = 1;
    pset0.Max_Vector_No = 6;
    // Rows clear of each other in every feature but the exposure.
    for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
      ttable0[r] = Row(static_cast<std::uint16_t>(100 + 200 * r),
                       static_cast<std::uint16_t>(50 + 100 * r), 20);
    }
    SelectParameterSet(0);
    SetPanelValues(&pset0, &ttable0);
  }
  void TearDown() override {
    DiscardTeachFromCloud();
    StopOverlapWatch();
    WindowCloud().Clear();
    SimTest::TearDown();
  }

  static void FillCloud(const std::vector<EvidenceRecord>& records, EvidenceKinds kinds = {}) {
    WindowCloud().Fill(records, kinds);
  }
  static void SetRow(int gridRow, const TeachRow& row) {
    for (int c = 1; c <= 7; ++c) {
      const double shown = (c == 5 || c == 7) ? row[c - 1] / 100.0 : row[c - 1];
      SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(c, gridRow), shown);
    }
  }
  static TeachRow GridRow(int gridRow) {
    TeachTable table = *pttable;
    ReadPanelValues(&pset0, &table);
    return table[static_cast<std::size_t>(gridRow - 1)];
  }
};

TEST_F(TeachAssistTest, AProposalIsShownBeforeItIsTakenAndTakingItWritesTheGridRowSendSends) {
  // 400 records over 4 s around FREQ 62.0 lines, AMPL 300, EXPT 1.00 ms.
  FillCloud(Cluster(400, 620, 300, 4.0, 7));
  SetCtrlVal(pTTAB, TTAB_NUMrow, 2);
  DeliverEvent(pTTAB, TTAB_NUMrow, EVENT_VAL_CHANGED);
  const TeachRow before = GridRow(3);

  Click(pTTAB, TTAB_BTNteachFromCloud);

  ASSERT_GT(ProposalPanel(), 0);
  ASSERT_TRUE(CurrentProposal().has_value());
  const ShownProposal& shown = *CurrentProposal();
  ASSERT_EQ(shown.proposal.outcome, ProposalOutcome::Proposed) << shown.proposal.text;
  EXPECT_EQ(shown.row, 2u);
  EXPECT_EQ(shown.proposal.records, 400u);
  const TeachRow proposed = shown.proposal.row;
  EXPECT_NEAR(proposed[FREQ], 620, 2);
  EXPECT_NEAR(proposed[AMPL], 300, 2);
  EXPECT_EQ(proposed[EXPT], 100);
  // Every record of a spread of 4 inside: about three spreads either way.
  EXPECT_GE(proposed[TOL], 8);
  EXPECT_LE(proposed[TOL], 20);
  // Told with what it is based on, and not yet in the grid.
  const std::string text = ProposalWindowText();
  EXPECT_NE(text.find(shown.proposal.text), std::string::npos) << text;
  EXPECT_NE(text.find("all the records of the cloud"), std::string::npos) << text;
  EXPECT_NE(text.find("FREQ median"), std::string::npos) << text;
  EXPECT_NE(text.find("row 3 in the grid now: FREQ 500 AMPL 250 EXPT 100 TOL 20 EXPT-TOL 20"),
            std::string::npos)
      << text;
  EXPECT_EQ(CtrlDimmed(ProposalPanel(), PROPOSAL_BTNproposalTake), 0);
  EXPECT_EQ(GridRow(3), before);
  EXPECT_EQ(ttable0[2], before);
  // Drawn dashed over the shapes, and still after the view is drawn anew.
  const std::vector<GraphPlotData> drawn = SeriesOf(kProposalColour);
  ASSERT_EQ(drawn.size(), 1u);
  const GraphPlotData& dashed = drawn[0];
  EXPECT_EQ(dashed.thickness, kOverlayThickness);
  EXPECT_TRUE(
      std::any_of(dashed.y.begin(), dashed.y.end(), [](double v) { return std::isnan(v); }));
  double xLow = 1e9;
  double xHigh = -1e9;
  for (const double x : dashed.x) {
    if (std::isnan(x)) continue;
    xLow = std::min(xLow, x);
    xHigh = std::max(xHigh, x);
  }
  EXPECT_NEAR(xLow, (proposed[FREQ] - proposed[TOL]) / 10.0, 0.05);
  EXPECT_NEAR(xHigh, (proposed[FREQ] + proposed[TOL]) / 10.0, 0.05);
  Init2DGraph(kFreqAmplExpt, ttable0);
  EXPECT_EQ(SeriesOf(kProposalColour).size(), 1u);

  // The last second of the cloud only: about a hundred records.
  SetCtrlVal(ProposalPanel(), PROPOSAL_NUMproposalSeconds, 1.0);
  DeliverEvent(ProposalPanel(), PROPOSAL_NUMproposalSeconds, EVENT_VAL_CHANGED);
  ASSERT_TRUE(CurrentProposal().has_value());
  EXPECT_GE(CurrentProposal()->proposal.records, 99u);
  EXPECT_LE(CurrentProposal()->proposal.records, 101u);
  EXPECT_NE(ProposalWindowText().find("the last 1.0 s of the cloud"), std::string::npos);
  const TeachRow taken = CurrentProposal()->proposal.row;

  Click(ProposalPanel(), PROPOSAL_BTNproposalTake);

  EXPECT_FALSE(CurrentProposal().has_value());
  EXPECT_TRUE(SeriesOf(kProposalColour).empty());
  const TeachRow inGrid = GridRow(3);
  for (const TeachWord w : {FREQ, AMPL, AREA, VLEN, EXPT, TOL, EXPT_TOL}) {
    EXPECT_EQ(inGrid[w], taken[w]) << "word " << w;
  }
  EXPECT_EQ(inGrid[GROUP], before[GROUP]);
  EXPECT_EQ(ttable0[2], before) << "the table takes the grid over only with SEND";
  EXPECT_EQ(StatusLine(), "Row 3 taken from the cloud into the teach table; SEND sends it.");
  EXPECT_EQ(SimLog(), "") << "nothing went to the sensor";

  SetCtrlVal(pConn, CONN_CHECKsendPreview, 0);
  Click(pPA, PANEL_BTNSend);
  EXPECT_EQ(ttable0[2], inGrid);
  EXPECT_EQ(SimRecord(false, 2), Hex(ToWire(ttable0)));
}

TEST_F(TeachAssistTest, CloudsThatGiveNoProposalAreToldAndNothingCanBeTaken) {
  struct Case {
    const char* name;
    std::vector<EvidenceRecord> records;
    ProposalOutcome outcome;
  };
  std::vector<EvidenceRecord> two = Cluster(300, 300, 200, 3.0, 11);
  const auto far = Cluster(300, 900, 700, 3.0, 12, 300);
  two.insert(two.end(), far.begin(), far.end());
  const Case cases[] = {
      {"two clusters", two, ProposalOutcome::NotOneGroup},
      {"too few", Cluster(MIN_PROPOSAL_RECORDS - 1, 300, 200, 3.0, 13), ProposalOutcome::TooFew},
      {"empty", {}, ProposalOutcome::TooFew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillCloud(c.records);
    const TeachRow before = GridRow(1);

    Click(pTTAB, TTAB_BTNteachFromCloud);

    ASSERT_TRUE(CurrentProposal().has_value());
    EXPECT_EQ(CurrentProposal()->proposal.outcome, c.outcome);
    EXPECT_EQ(CtrlDimmed(ProposalPanel(), PROPOSAL_BTNproposalTake), 1);
    EXPECT_TRUE(SeriesOf(kProposalColour).empty());
    EXPECT_EQ(ProposalWindowText().find("TAKE writes"), std::string::npos);
    if (c.outcome == ProposalOutcome::NotOneGroup) {
      // Each group is told, the larger first.
      ASSERT_EQ(CurrentProposal()->proposal.clusters.size(), 2u);
      for (const RowProposal& cluster : CurrentProposal()->proposal.clusters) {
        EXPECT_NE(ProposalWindowText().find(cluster.text), std::string::npos);
      }
    }
    EXPECT_FALSE(TakeProposal());
    EXPECT_EQ(GridRow(1), before);

    Click(ProposalPanel(), PROPOSAL_BTNproposalCancel);
    EXPECT_FALSE(CurrentProposal().has_value());
  }
}

TEST_F(TeachAssistTest, OverlappingRowsAreListedMarkedAndOutlinedAsTheGridChanges) {
  // Rows 3 and 5 as edited share FREQ 62..64 lines, AMPL 380..460 and the exposure.
  SetRow(3, Row(600, 420, 40));
  SetRow(5, Row(660, 420, 40));
  // 2,000 records: 240 where both rows hold them, the rest inside neither.
  std::vector<EvidenceRecord> records;
  for (std::size_t i = 0; i < 2000; ++i) {
    records.push_back(i < 240 ? At(630, 420, 100, i) : At(2000, 900, 100, i, NO_ROW_MATCHED));
  }
  FillCloud(records);

  EXPECT_TRUE(RefreshOverlaps());

  EXPECT_EQ(OverlapList(),
            "rows 3 and 5 overlap in FREQ/AMPL/EXPT; 12 % of the last 2,000 records fall in both");
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(GridRowMarked(row), row == 3 || row == 5) << row;
  EXPECT_EQ(CellColour(1, 3), kOverlapTextColour);
  EXPECT_EQ(CellColour(6, 5), kOverlapTextColour);
  EXPECT_NE(CellColour(1, 4), kOverlapTextColour);
  EXPECT_NE(CellColour(8, 3), kOverlapTextColour) << "GROUP is not compared";
  EXPECT_EQ(SeriesOf(kOverlapColour).size(), 2u);
  // Nothing changed: nothing is worked out again; a cloud refreshed is counted anew.
  EXPECT_FALSE(RefreshOverlaps());
  FillCloud(std::vector<EvidenceRecord>(records.begin(), records.begin() + 1200));
  EXPECT_TRUE(RefreshOverlaps());
  EXPECT_EQ(OverlapList(),
            "rows 3 and 5 overlap in FREQ/AMPL/EXPT; 20 % of the last 1,200 records fall in both");

  // Row 5 moved clear of row 3 in the grid.
  SetRow(5, Row(700, 420, 40));
  EXPECT_TRUE(RefreshOverlaps());
  EXPECT_EQ(OverlapList(), kTextNoOverlap);
  EXPECT_FALSE(GridRowMarked(3));
  EXPECT_NE(CellColour(1, 3), kOverlapTextColour);
  EXPECT_TRUE(SeriesOf(kOverlapColour).empty());

  // Back again, with a calculation mode that compares AMPL only: the
  // overlap is in AMPL alone.
  SetRow(5, Row(660, 420, 40));
  SetCtrlVal(pPara1, PARA1_DROPcalcmode, 1);
  records.resize(1000);
  FillCloud(records);
  EXPECT_TRUE(RefreshOverlaps());
  EXPECT_EQ(OverlapList(),
            "rows 3 and 5 overlap in AMPL; 24 % of the last 1,000 records fall in both");
  EXPECT_EQ(CellColour(2, 3), kOverlapTextColour);
  EXPECT_NE(CellColour(1, 3), kOverlapTextColour);
}

TEST_F(TeachAssistTest, SendsPreviewTellsWhatTheCloudWouldMatch) {
  SetCtrlVal(pConn, CONN_CHECKsendPreview, 1);
  SetSimRecord(false, 0, Hex(ToWire(pset0)));
  SetSimRecord(false, 2, Hex(ToWire(ttable0)));
  // Row 1 holds FREQ 10 lines, AMPL 50; 80 of 2,000 records lie elsewhere.
  std::vector<EvidenceRecord> records;
  for (std::size_t i = 0; i < 2000; ++i) {
    records.push_back(i % 25 == 0 ? At(5000, 900, 100, i) : At(100, 50, 100, i));
  }
  EvidenceKinds recorder;
  recorder.features =
      Bit(Feature::Freq) | Bit(Feature::Ampl) | Bit(Feature::Area) | Bit(Feature::Expt);
  recorder.sensorRow = false;
  struct Case {
    const char* name;
    std::vector<EvidenceRecord> cloud;
    EvidenceKinds kinds;
    std::uint16_t calcMode;
    std::string line;
  };
  const Case cases[] = {
      {"no cloud", {}, {}, kFreqAmplExpt, ""},
      {"cloud",
       records,
       {},
       kFreqAmplExpt,
       "\n\nwith these edits, 4 % of the last 2,000 records would match no row"},
      {"records without VLEN", records, recorder, 7,
       "\n\nwith these edits: the last 2,000 records do not carry VLEN, which the calculation "
       "mode compares; what they would match is not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillCloud(c.cloud, c.kinds);
    SetCtrlVal(pPara1, PARA1_DROPcalcmode, c.calcMode);
    Answer(0);

    Click(pPA, PANEL_BTNSend);

    ASSERT_EQ(dialogs().size(), 1u);
    const std::string& text = dialogs()[0].text;
    const std::string end = c.line + "\n\nSend?";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    EXPECT_EQ(text.find("with these edits") == std::string::npos, c.line.empty()) << text;
    ForgetDialogs();
  }
}

// The program as started: the overlap list follows the grid by itself.
class StartedWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetDialogResponder([](const DialogRequest&) { return DialogAnswer{}; });
    ASSERT_EQ(StartUp(), 0);
  }
  void TearDown() override {
    ShutDown();
    SetDialogResponder(previous_);
  }
  // Runs the event loop's passes until the list shows what `done` looks for;
  // false when it never does.
  template <typename Done>
  static bool ListShows(Done done) {
    const double deadline = Timer() + 30.0;
    while (!done(OverlapList())) {
      if (Timer() > deadline) return false;
      ProcessSystemEvents();
    }
    return true;
  }

  ProgramSandbox sandbox_;
  DialogResponder previous_;
};

TEST_F(StartedWindowTest, TheListFollowsTheGridWithoutBeingAsked) {
  // Two rows in use, both the cleared row: they overlap in whatever the mode compares.
  SetCtrlVal(pTTAB, TTAB_NUMmaxvec, 2);
  ShowClearedRow(1);
  ShowClearedRow(2);
  EXPECT_TRUE(ListShows([](const std::string& list) {
    return list.rfind("rows 1 and 2 overlap in ", 0) == 0 && list.find('\n') == std::string::npos;
  })) << OverlapList();
  EXPECT_TRUE(GridRowMarked(1));

  // Row 2 moved clear of row 1 in every feature.
  for (int column = 1; column <= 5; ++column) {
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(column, 2), column == 5 ? 9.0 : 900.0);
  }
  EXPECT_TRUE(ListShows([](const std::string& list) { return list == kTextNoOverlap; }))
      << OverlapList();
  EXPECT_FALSE(GridRowMarked(1));
}

}  // namespace
