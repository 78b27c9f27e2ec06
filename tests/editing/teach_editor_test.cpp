// The teach-table page against the simulated sensor, driven through the
// events a click delivers: row-label clicks, the two menu items, TEACH and
// CLEAR outside and during RUN, the active row and its exposure band.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/run_loop.h"
#include "app/teach_grid.h"
#include "app/teach_table_editor.h"
#include "app/transfer.h"
#include "editing_fixture.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"

namespace {

// TEACH or a single-row CLEAR on a row of a set with a number of vectors in use.
struct RowCommandCase {
  int set, row, nextRow, vectors;
  std::string sent;
  int activeAfter;
};

class TeachEditorTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    InitSensorLimits();
    AddTeachTableMenuItems();
    pset0 = SampleSet();
    pset0.Max_Vector_No = 21;
    pset0.Calc_Mode = 4;
    pset1 = pset0;
    ttable0 = SampleTable(0);
    ttable1 = SampleTable(1);
    Show(0);
  }
  void TearDown() override {
    stop_flag = LOOP_IDLE;
    SelectParameterSet(0);
    SimTest::TearDown();
  }
  static void Show(int set) {
    SelectParameterSet(static_cast<std::uint16_t>(set));
    SetPanelValues(ppset, pttable);
    SetCtrlVal(pTTAB, TTAB_BINSWnextRow, 0);
    SetCtrlVal(pTTAB, TTAB_BINSWclearAll, 0);
    SetActiveRow(0);
  }
  static void SetActiveRow(int row) { Flip(pTTAB, TTAB_NUMrow, row); }
  // The case's set shown with its vector count, NEXT ROW and active row; the
  // simulator's log cleared.
  static void ShowRowOf(const RowCommandCase& c) {
    (c.set == 0 ? pset0 : pset1).Max_Vector_No = static_cast<std::uint16_t>(c.vectors);
    Show(c.set);
    SetCtrlVal(pTTAB, TTAB_BINSWnextRow, c.nextRow);
    SetActiveRow(c.row);
    ASSERT_EQ(Sim("log clear"), "OK");
  }
  static void LabelClick(int row, int column) {
    DeliverEvent(pTTAB, TTAB_TABLEteach, EVENT_TABLE_ROW_COL_LABEL_CLICK, row, column);
  }
  static std::vector<GraphPlotData> Plots(int panel, int graph) {
    std::vector<GraphPlotData> plots;
    GetGraphPlots(panel, graph, plots);
    return plots;
  }
  static void ExpectClearedRow(int gridRow) {
    const double cleared[] = {1, 1, 1, 1, 1.00, 40, 0.50, 0};
    for (int column = 1; column <= 8; ++column) {
      EXPECT_DOUBLE_EQ(GridCell(column, gridRow), cleared[column - 1]) << gridRow << "," << column;
    }
  }
};

TEST_F(TeachEditorTest, RowLabelFetchesAndPlotsTheStoredSpectrumOfTheCurrentSet) {
  for (int set : {0, 1}) {
    Show(set);
    SetActiveRow(2);
    Click(pTTAB, TTAB_ButtonTeach);  // the sensor stores the spectrum of vector 2
    ASSERT_EQ(Sim("log clear"), "OK");
    SetActiveRow(0);
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH3D);

    LabelClick(3, 0);

    EXPECT_EQ(SimLog(), set == 0 ? "19:2" : "19:7");
    int page = -1;
    GetActiveTabPage(pPA, PANEL_TABgraph, &page);
    EXPECT_EQ(page, TABGRAPH_PAGE_SPEC);
    const StoredSpectrum& stored = *FftSpec(set == 0 ? 2 : 7);
    for (const auto& [panel, graph] :
         {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra}}) {
      const auto plots = Plots(panel, graph);
      ASSERT_EQ(plots.size(), 1U);
      EXPECT_EQ(plots[0].color, 0x008000);
      ASSERT_EQ(plots[0].y.size(), 128U);
      double sum = 0;
      for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(plots[0].y[i], stored[i]);
        sum += plots[0].y[i];
      }
      EXPECT_GT(sum, 0.0) << "the taught spectrum, not zeros";
    }
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), 2);
    EXPECT_EQ(BoldRows(), "3");

    // A vector without a stored spectrum: a flat line, nothing asked of the sensor.
    ASSERT_EQ(Sim("log clear"), "OK");
    LabelClick(7, 0);
    EXPECT_EQ(SimLog(), "");
    const auto plots = Plots(pSpec, SPEC_GRAPHSpectra);
    ASSERT_EQ(plots.size(), 1U);
    EXPECT_EQ(plots[0].y, std::vector<double>(128, 0.0));
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), 6);
    EXPECT_EQ(BoldRows(), "7");

    // A column label does nothing.
    LabelClick(0, 3);
    EXPECT_EQ(SimLog(), "");
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), 6);
  }
}

struct SelectionCase {
  const char* what;
  Rect selection;
  std::string answer;
  int answerResult;  // 0 answered, -1 cancelled
  int column;        // where the value lands; 0: nowhere
  double value;
};

TEST_F(TeachEditorTest, SetSelectionWritesOneColumnWithTheColumnsConversion) {
  const SelectionCase cases[] = {
      {"rows 5..9, columns 2..4", MakeRect(5, 2, 5, 3), "123", 0, 2, 123},
      {"an exposure column takes reals", MakeRect(5, 5, 5, 1), "0.75", 0, 5, 0.75},
      {"TOL takes integers", MakeRect(5, 6, 5, 1), "0.75", 0, 6, 0},
      {"the colour column writes GROUP", MakeRect(5, 9, 5, 1), "7", 0, 8, 7},
      {"every column selected", MakeRect(5, 1, 5, 9), " 42abc", 0, 1, 42},
      {"empty answer", MakeRect(5, 2, 5, 1), "", 0, 0, 0},
      {"cancelled", MakeRect(5, 2, 5, 1), "5", -1, 0, 0},
      {"not a number", MakeRect(5, 2, 5, 1), "abc", 0, 0, 0},
      {"not a real number", MakeRect(5, 5, 5, 1), "nan", 0, 0, 0},
  };
  for (const SelectionCase& c : cases) {
    ShowTeachGrid(ttable0);
    SetTableSelection(pTTAB, TTAB_TABLEteach, c.selection);
    ForgetDialogs();
    Answer(c.answerResult, c.answer);
    ActivateCtrlMenuItem(pTTAB, TTAB_TABLEteach, 1);
    ASSERT_EQ(dialogs().size(), 1U) << c.what;
    EXPECT_EQ(dialogs()[0].kind, DialogKind::Prompt);
    EXPECT_EQ(dialogs()[0].title, "VALUE!");
    EXPECT_EQ(dialogs()[0].text, "Insert a cell value!");
    EXPECT_EQ(dialogs()[0].maxLength, 19);
    Rect shown;
    GetTableSelection(pTTAB, TTAB_TABLEteach, &shown);
    EXPECT_EQ(shown, MakeRect(c.selection.top, c.selection.left, c.selection.height, 1)) << c.what;
    for (int row = 1; row <= 21; ++row) {
      for (int column = 1; column <= 8; ++column) {
        const bool written = column == c.column && row >= 5 && row <= 9;
        const double before =
            ttable0[row - 1][column - 1] / (column == 5 || column == 7 ? 100.0 : 1.0);
        EXPECT_DOUBLE_EQ(GridCell(column, row), written ? c.value : before)
            << c.what << " at " << column << "," << row;
      }
    }
  }
  // No selection: no question.
  SetTableSelection(pTTAB, TTAB_TABLEteach, Rect{});
  ForgetDialogs();
  ActivateCtrlMenuItem(pTTAB, TTAB_TABLEteach, 1);
  EXPECT_TRUE(dialogs().empty());
}

TEST_F(TeachEditorTest, ResetSelectionWritesEachColumnsStartValue) {
  const double reset[] = {1, 1, 1, 1, 1.00, 40, 0.50, 1};
  for (int column = 1; column <= 9; ++column) {
    SetTableSelection(pTTAB, TTAB_TABLEteach, MakeRect(2, column, 3, column == 1 ? 9 : 1));
    ActivateCtrlMenuItem(pTTAB, TTAB_TABLEteach, 2);
    if (column == 9) continue;
    for (int row = 2; row <= 4; ++row) EXPECT_DOUBLE_EQ(GridCell(column, row), reset[column - 1]);
    EXPECT_NE(GridCell(column, 5), reset[column - 1]) << "row 5 not selected, column " << column;
  }
  // CLEAR writes 0 where the reset wrote 1.
  SetActiveRow(2);
  Click(pTTAB, TTAB_PICBTNclearTable);
  ExpectClearedRow(3);
  EXPECT_EQ(GridCell(8, 3), 0.0);
}

TEST_F(TeachEditorTest, TeachSendsTheVectorOfTheSetAndMovesTheActiveRow) {
  const RowCommandCase cases[] = {
      // Each TEACH reads its set's table first: the row it replaces.
      {0, 20, 1, 21, "2:2 6:20", 0},
      {0, 5, 1, 6, "2:2 6:5", 0},
      {1, 3, 0, 21, "2:3 6:24", 3},
      {1, 3, 1, 21, "2:3 6:24", 4},
  };
  for (const RowCommandCase& c : cases) {
    ShowRowOf(c);
    Click(pTTAB, TTAB_ButtonTeach);
    EXPECT_EQ(SimLog(), c.sent);
    EXPECT_EQ(WaitingOperations(), "");
    EXPECT_EQ(tRow, c.row);
    const TeachTable& table = c.set == 0 ? ttable0 : ttable1;
    for (int column = 1; column <= 4; ++column) {
      EXPECT_DOUBLE_EQ(GridCell(column, c.row + 1), table[c.row][column - 1]);
    }
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), c.activeAfter) << c.sent;
    EXPECT_EQ(BoldRows(), std::to_string(c.activeAfter + 1)) << c.sent;
  }
  // Outside a loop the press alone asks for nothing: a TEACH queued now would
  // teach at the next RUN.
  DeliverEvent(pTTAB, TTAB_ButtonTeach, EVENT_LEFT_CLICK);
  EXPECT_EQ(WaitingOperations(), "");
}

TEST_F(TeachEditorTest, ClearOfOneRowResetsItsStoredSpectrumAndCountsModuloTwentyOne) {
  const RowCommandCase cases[] = {
      {0, 2, 0, 21, "11:2", 2}, {1, 2, 0, 21, "11:7", 2}, {0, 20, 1, 21, "", 0},
      {0, 3, 1, 21, "11:3", 4}, {0, 5, 1, 6, "", 0},
  };
  for (const RowCommandCase& c : cases) {
    ShowRowOf(c);
    Click(pTTAB, TTAB_PICBTNclearTable);
    EXPECT_EQ(SimLog(), c.sent) << "row " << c.row;
    ExpectClearedRow(c.row + 1);
    EXPECT_EQ(tRow, c.row);
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), c.activeAfter) << "row " << c.row;
    EXPECT_EQ(BoldRows(), std::to_string(c.activeAfter + 1));
  }
}

TEST_F(TeachEditorTest, ClearOfTheWholeTableAsksFirstAndResetsTheSetsSpectra) {
  for (int set : {0, 1}) {
    Show(set);
    SetCtrlVal(pTTAB, TTAB_BINSWclearAll, 1);
    SetActiveRow(4);
    ASSERT_EQ(Sim("log clear"), "OK");
    ForgetDialogs();
    Answer(0);  // declined
    Click(pTTAB, TTAB_PICBTNclearTable);
    ASSERT_EQ(dialogs().size(), 1U);
    EXPECT_EQ(dialogs()[0].title, "ATTENTION!");
    EXPECT_EQ(dialogs()[0].text, "Do you really want to reset the table?");
    EXPECT_EQ(SimLog(), "");
    EXPECT_DOUBLE_EQ(GridCell(1, 1), (*pttable)[0][FREQ]);
    EXPECT_EQ(BoldRows(), "5");

    Answer(1);
    Click(pTTAB, TTAB_PICBTNclearTable);
    EXPECT_EQ(SimLog(), set == 0 ? "11:22" : "11:44");
    for (int row = 1; row <= 21; ++row) ExpectClearedRow(row);
    EXPECT_EQ(BoldRows(), "1");
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), 0);
    EXPECT_EQ(tRow, 4) << "the whole-table CLEAR leaves tRow";
  }
}

// During RUN, TEACH and CLEAR wait for the loop's next frame; the whole-table
// CLEAR reaches the sensor as the whole set's reset, each TEACH teaches the
// row shown when it was pressed, and a later single-row CLEAR is its own reset.
TEST_F(TeachEditorTest, TeachAndClearDuringRunReachTheSensorBetweenFrames) {
  Show(1);
  SetCtrlVal(pTTAB, TTAB_BINSWnextRow, 1);
  SetActiveRow(3);
  LoopSteps steps(runRecords);
  steps.At(2, [] { Click(pTTAB, TTAB_ButtonTeach); })
      .At(4, [] { Click(pTTAB, TTAB_ButtonTeach); })
      .At(6,
          [this] {
            SetCtrlVal(pTTAB, TTAB_BINSWclearAll, 1);
            Answer(1);
            Click(pTTAB, TTAB_PICBTNclearTable);
            Flip(pTTAB, TTAB_NUMrow, 2);  // a later row change must not narrow the reset
            SetCtrlVal(pTTAB, TTAB_BINSWclearAll, 0);
            Click(pTTAB, TTAB_PICBTNclearTable);
          })
      .StopAfter(2);
  Click(pPA, PANEL_BTNRun);

  const std::string log = SimLog();
  EXPECT_EQ(SensorCommands(log), "2:3 6:24 2:3 6:25 11:44 11:7") << log;
  EXPECT_EQ(WaitingOperations(), "");
}

// Every click is its own operation with the row and set it was clicked with:
// two TEACH presses, a row-label click and a set switch before the loop comes
// to serve them lose nothing and mix nothing up.
TEST_F(TeachEditorTest, ClicksBeforeTheLoopServesThemAreEachServedOnce) {
  Show(0);
  LoopSteps steps(runRecords);
  steps
      .At(2,
          [] {
            SetActiveRow(3);
            Click(pTTAB, TTAB_ButtonTeach);
            SetActiveRow(5);
            Click(pTTAB, TTAB_ButtonTeach);
            LabelClick(2, 0);
            Show(1);
            SetActiveRow(1);
            Click(pTTAB, TTAB_ButtonTeach);
            EXPECT_EQ(WaitingOperations(),
                      "TEACH row 4 SET0, TEACH row 6 SET0, stored spectrum row 2 SET0, TEACH "
                      "row 2 SET1");
          })
      .StopAfter(2);
  Click(pPA, PANEL_BTNRun);

  const std::string log = SimLog();
  EXPECT_EQ(SensorCommands(log), "2:2 6:3 2:2 6:5 19:1 2:3 6:22") << log;
  EXPECT_EQ(WaitingOperations(), "");
}

struct BandCase {
  std::uint16_t expt, tol;
  double lo, hi, m;
};

TEST_F(TeachEditorTest, ActiveRowShowsItsExposureBand) {
  const BandCase cases[] = {
      {490, 50, 4.4, 5.4, 4.9},
      {100, 250, 0.0, 3.5, 1.0},
      {6000, 50, 59.5, 50.0, 50.0},
  };
  for (const BandCase& c : cases) {
    ttable0[6][EXPT] = c.expt;
    ttable0[6][EXPT_TOL] = c.tol;
    SetActiveRow(0);
    SetActiveRow(6);
    EXPECT_EQ(tRow, 6);
    EXPECT_EQ(BoldRows(), "7");
    const auto plots = Plots(pGraph2D, GRAPH2D_GRAPH2Dexpt);
    ASSERT_EQ(plots.size(), 1U);
    EXPECT_EQ(plots[0].shape, PlotShape::Rectangle);
    EXPECT_EQ(plots[0].color, 0x00FF00);
    EXPECT_EQ(plots[0].fillColor, 0x80FF80);
    EXPECT_DOUBLE_EQ(plots[0].x[0], 1.0);
    EXPECT_DOUBLE_EQ(plots[0].x[1], 100.0);
    EXPECT_NEAR(plots[0].y[0], c.lo, 1e-9) << c.expt;
    EXPECT_NEAR(plots[0].y[1], c.hi, 1e-9) << c.expt;
    double x = 0, y = 0;
    GetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50.0);
    EXPECT_NEAR(y, c.m, 1e-9) << c.expt;
  }
}

}  // namespace
