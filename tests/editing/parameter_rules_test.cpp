// The parameter controls that react at once, each reached through the event
// its control delivers: the vector-count limits and their messages, the
// calculation mode, the sliders, the trigger mode and the set switch, the
// split cursor, the filter toggles, and the help of every control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/panel_mapping.h"
#include "editing_fixture.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/panel_fixture.h"

namespace {

// What identification sets for a hardware type.
void IdentifyHardware(int hwType) {
  HWTYPE = static_cast<std::uint16_t>(hwType);
  // These globals are what the limits expected below rest on: type 3 allows 3 vectors in DIRECT
  // and 7 in BINARY without groups, the other types 5 and 21. With groups on, 21 holds for type 3
  // as well.
  MAXOUT = hwType == 3 ? 3 : 5;
  MAXBINARY = hwType == 3 ? 7 : 21;
  MAXVECT = 21;
}

class ParameterRulesTest : public PanelTest {
 protected:
  // IdentifyHardware writes globals that outlive a test, so the limits are initialised again here;
  // a later test would otherwise run with the hardware type of the last case.
  void TearDown() override {
    InitSensorLimits();
    PanelTest::TearDown();
  }
};

// Both constants serve as values of the output-mode drop-down, and kBinary is also stored in
// Dig_Out_Mode of a parameter set.
constexpr int kDirectLo = 0;
constexpr int kBinary = 2;

// This text and the ones after it are compared character for character with the dialog shown, line
// breaks, tabs, runs of spaces and spelling included. Rewording a message in the program means
// changing it here in the same way.
const std::string kGroup21 = "MAX-VEC-NO = 21 in BINARY/GROUP mode\n\nfor PX3-VELMAR hardware !";
const std::string kBinary7 =
    "MAX-VEC-NO = 7 in BINARY modes\nfor PX3-VELMAR hardware    \n              --->\t\t\t   "
    "\nSet STURCTURE GROUP = ON in PA1-TAB! ";
const std::string kBinary21 = "MAX-VEC-NO = 21 in BINARY modes\nfor PX1 / PX2 hardware! ";
// The arrow version is expected when the limit is hit through the structure-group switch or a
// typed count; changing the output mode brings the version with "or" instead.
const std::string kDirect5Arrow =
    "MAX-VEC-NO = 5 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n  "
    "                --->                   \nSet STURCTURE GROUP = ON in PA1-TAB! ";
const std::string kDirect5Or =
    "MAX-VEC-NO = 5 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n  "
    "                or    \nSet STURCTURE GROUP = ON in PA1-TAB! ";
const std::string kDirect3Or =
    "MAX-VEC-NO = 3 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n  "
    "                or    \nSet STURCTURE GROUP = ON in PA1-TAB! ";

// Picks the control that the loop flips as the operator's action; the other two only supply the
// starting state.
enum class Change { StructureGroup, OutputMode, MaxVectorNo };

struct LimitCase {
  const char* what;
  int hwType;
  // The active row counts from 0 while the grid's rows count from 1, so an active row of 10 is the
  // grid row 11.
  int outMode, group, vectors, activeRow;  // as the panels show them before
  Change change;
  int newValue;  // of the control changed
  int vectorsAfter;
  // The text also decides whether an answer is prepared before the change, so "" means that no
  // dialog may open at all.
  std::string message;  // "" for none
  int activeRowAfter;
};

// Each case sets the panels up, changes one control through its event and then checks everything
// that depends on the count: the number itself, the message, the active row with its bold mark and
// its maximum, and the usable grid rows.
TEST_F(ParameterRulesTest, VectorCountIsHeldToTheLimitOfOutputModeAndStructureGroup) {
  // A count cut down to the limit moves the active row to the last one left, even if the old row
  // still fits: 9 vectors cut to 5 take row 2 to 4. A count that is not cut keeps the row if it
  // fits, so 21 typed on PX1 stays at row 2, while 4 typed with row 8 active gives 3. Reaching
  // exactly 21 brings a message although nothing is cut. A typed 0 is raised to 1 silently.
  const LimitCase cases[] = {
      {"PX3, group switched off", 3, kBinary, 1, 21, 10, Change::StructureGroup, 0, 7, kBinary7, 6},
      {"group switched on with 21", 0, kBinary, 0, 21, 3, Change::StructureGroup, 1, 21, kGroup21,
       3},
      {"DIRECT through the group switch", 0, kDirectLo, 1, 9, 2, Change::StructureGroup, 0, 5,
       kDirect5Arrow, 4},
      {"DIRECT through the output mode", 0, kBinary, 0, 9, 2, Change::OutputMode, kDirectLo, 5,
       kDirect5Or, 4},
      {"DIRECT on PX3", 3, kBinary, 0, 5, 0, Change::OutputMode, kDirectLo, 3, kDirect3Or, 2},
      {"DIRECT within the limit", 0, kBinary, 0, 4, 1, Change::OutputMode, kDirectLo, 4, "", 1},
      {"15 typed on PX3", 3, kBinary, 0, 5, 2, Change::MaxVectorNo, 15, 7, kBinary7, 6},
      {"21 typed on PX3 with groups", 3, kBinary, 1, 5, 2, Change::MaxVectorNo, 21, 21, kGroup21,
       2},
      {"9 typed in DIRECT", 0, kDirectLo, 0, 5, 2, Change::MaxVectorNo, 9, 5, kDirect5Arrow, 4},
      {"21 typed on PX1", 1, kBinary, 0, 5, 2, Change::MaxVectorNo, 21, 21, kBinary21, 2},
      {"0 typed", 0, kBinary, 0, 5, 2, Change::MaxVectorNo, 0, 1, "", 0},
      {"99 typed", 0, kBinary, 0, 5, 2, Change::MaxVectorNo, 99, 21, kBinary21, 20},
      {"fewer than the active row", 0, kBinary, 0, 10, 8, Change::MaxVectorNo, 4, 4, "", 3},
  };
  for (const LimitCase& c : cases) {
    IdentifyHardware(c.hwType);
    SetCtrlVal(pPara1, PARA1_DROPoutmode, c.outMode);
    SetCtrlVal(pPara1, PARA1_DROPstructgroup, c.group);
    // The case before left the maximum at its own count less one. After "0 typed" that is 0, and
    // the next case needs row 2, so the full range is restored before the row is set.
    SetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, 20.0);
    SetCtrlVal(pTTAB, TTAB_NUMmaxvec, c.vectors);
    // The row goes through its event, not just into the control, so that the bold mark starts on
    // the row the case names.
    Flip(pTTAB, TTAB_NUMrow, c.activeRow);
    // Dialogs are forgotten only after the setup, so that what is counted below comes from the one
    // change under test.
    ForgetDialogs();
    if (!c.message.empty()) Answer(0);
    switch (c.change) {
      case Change::StructureGroup:
        Flip(pPara1, PARA1_DROPstructgroup, c.newValue);
        break;
      case Change::OutputMode:
        Flip(pPara1, PARA1_DROPoutmode, c.newValue);
        break;
      case Change::MaxVectorNo:
        Flip(pTTAB, TTAB_NUMmaxvec, c.newValue);
        break;
    }
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMmaxvec), c.vectorsAfter) << c.what;
    if (c.message.empty()) {
      // The streamed text is evaluated only when the check fails, and then there is a first dialog
      // to quote.
      EXPECT_TRUE(dialogs().empty()) << c.what << ": " << dialogs().front().text;
    } else {
      // This has to stop the test on failure, because the next two lines read the first dialog.
      ASSERT_EQ(dialogs().size(), 1U) << c.what;
      EXPECT_EQ(dialogs()[0].title, "INFO!") << c.what;
      EXPECT_EQ(dialogs()[0].text, c.message) << c.what;
    }
    EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMrow), c.activeRowAfter) << c.what;
    // BoldRows lists the bold rows of the whole grid, so equality also proves that the former
    // active row lost its mark. An active row of 6 must read "7".
    EXPECT_EQ(BoldRows(), std::to_string(c.activeRowAfter + 1)) << c.what;
    double rowMax = 0.0;
    GetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, rowMax);
    // The row number starts at 0, so 7 vectors allow at most 6.
    EXPECT_EQ(rowMax, c.vectorsAfter - 1.0) << c.what;
    // UsableColumns lists digits in ascending order, so a usable column 9 comes last. Which other
    // columns are usable depends on the modes and is not checked here; beyond the count the whole
    // row must be dimmed, column 9 included.
    for (int row = 1; row <= 21; ++row) {
      const std::string usable = UsableColumns(row);
      if (row <= c.vectorsAfter) {
        EXPECT_EQ(usable.back(), '9') << c.what << " row " << row;
      } else {
        EXPECT_EQ(usable, "") << c.what << " row " << row;
      }
    }
  }
}

// Back to BINARY, the count the DIRECT limit lowered comes back from the
// shown set's own record, never from the other set's.
TEST_F(ParameterRulesTest, BinaryOutputShowsTheShownSetsOwnVectorCount) {
  // The two sets get different counts, 12 and 9, neither of them the DIRECT limit of 5, so the
  // number shown tells which source it came from.
  pset0.Max_Vector_No = 12;
  pset1.Max_Vector_No = 9;
  pset1.Dig_Out_Mode = kBinary;
  pset1.Structure_Group = 0;
  SelectParameterSet(1);
  SetPanelValues(&pset1, &ttable1);
  // Going to DIRECT cuts 9 to 5 and opens the limit message, which needs an answer.
  Answer(0);
  Flip(pPara1, PARA1_DROPoutmode, kDirectLo);
  EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMmaxvec), 5);
  // The panel values are not read back between the two changes, so the record of set 1 still holds
  // 9 while the control shows 5; returning to BINARY must bring that 9 back.
  Flip(pPara1, PARA1_DROPoutmode, kBinary);
  EXPECT_EQ(CtrlInt(pTTAB, TTAB_NUMmaxvec), 9);
  EXPECT_EQ(UsableColumns(10), "");
  // Storing the panels now must give 9 again and leave set 0 untouched at 12.
  GetPanelValues(&pset1, &ttable1);
  EXPECT_EQ(pset1.Max_Vector_No, 9);
  EXPECT_EQ(pset0.Max_Vector_No, 12);
  // The selected set is shared state, and the other tests here work on set 0.
  SelectParameterSet(0);
}

TEST_F(ParameterRulesTest, CalculationModeFourToNineShowsTheThreeDViewAndReloadsTheGrid) {
  // The group setting changes one thing in the expected grid: mode 9 uses 1, 2, 3 and 6, column 9
  // is added for each row in use, and groups add column 8.
  for (int group : {0, 1}) {
    pset0 = SampleSet();
    pset0.Calc_Mode = 4;
    pset0.Eval_Mode = 0;
    pset0.Max_Vector_No = 6;
    pset0.Structure_Group = static_cast<std::uint16_t>(group);
    ttable0 = SampleTable(4);
    SetPanelValues(&pset0, &ttable0);
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP);
    // The point is column 2, row 3, counted from 1. In the table behind the grid the same cell is
    // ttable0[2][AMPL], with the row counted from 0; the reload must put that value back over the
    // 999.
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(2, 3), 999.0);  // an edit not sent

    Flip(pPara1, PARA1_DROPcalcmode, 9);

    int page = -1;
    GetActiveTabPage(pPA, PANEL_TABgraph, &page);
    EXPECT_EQ(page, TABGRAPH_PAGE_GRAPH3D);
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(UsableColumns(row), group == 1 ? "123689" : "12369") << row;
    }
    EXPECT_EQ(UsableColumns(7), "");
    EXPECT_DOUBLE_EQ(GridCell(2, 3), ttable0[2][AMPL]) << "the unsent edit gives way";
    std::vector<GraphPlotData> plots;
    // FreqArea is one of the three graphs mode 9 shows, so a plot in it means that the view was
    // drawn and not merely brought to the front.
    GetGraphPlots(pGraph3D, GRAPH3D_GRAPH3DFreqArea, plots);
    EXPECT_FALSE(plots.empty()) << "the view is drawn for the new mode";
  }
}

TEST_F(ParameterRulesTest, PowerModeAndHardwareDecideTheSliders) {
  struct Case {
    int hwType, mode, exposureDimmed, powerDimmed;
  };
  // The cases bear out two independent rules: mode 2 dims the exposure slider on each hardware
  // type tried, and the power slider is dimmed in mode 1 or on hardware type 1. Type 1 in mode 2
  // therefore has both dimmed.
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 1, 0}, {0, 7, 0, 0},
      {1, 0, 0, 1}, {1, 2, 1, 1}, {3, 2, 1, 0},
  };
  for (const Case& c : cases) {
    // The hardware type has to be in place before the mode is flipped, since the flip is what
    // updates the sliders.
    IdentifyHardware(c.hwType);
    Flip(pPara2, PARA2_DROPpowerMode, c.mode);
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEexposureTime), c.exposureDimmed)
        << c.hwType << "/" << c.mode;
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEPower), c.powerDimmed) << c.hwType << "/" << c.mode;
  }
}

TEST_F(ParameterRulesTest, EverySpectrumInputPutsTheSplitCursorAtTheSplitFrequency) {
  SetCtrlVal(pPara2, PARA2_NUMsplitfreq, 1005);
  for (int control : {PARA2_NUMfreqbeg, PARA2_NUMsplitfreq, PARA2_NUMfreqend}) {
    for (const auto& [panel, graph] :
         {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra},
          std::pair{pGraph3D, GRAPH3D_GRAPH3DSpectra}}) {
      // The cursors start at 0 in all three graphs, so none can pass with the position left by the
      // control before.
      SetGraphCursor(panel, graph, 11, 0.0, 0.0);
    }
    // Only when the split input itself is flipped does the split frequency become 300; for the
    // begin and end inputs it stays 1005, and the cursor must still follow it.
    Flip(pPara2, control, 300);
    // Puts the value back for the next control without delivering an event, so the cursors read
    // below still show what the flip did.
    SetCtrlVal(pPara2, PARA2_NUMsplitfreq, 1005);
    for (const auto& [panel, graph] :
         {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra},
          std::pair{pGraph3D, GRAPH3D_GRAPH3DSpectra}}) {
      double x = -1.0, y = -1.0;
      GetGraphCursor(panel, graph, 11, &x, &y);
      // The expected positions fit a tenth of the split frequency with the remainder dropped: 300
      // gives 30 and 1005 gives 100.
      EXPECT_EQ(x, control == PARA2_NUMsplitfreq ? 30.0 : 100.0) << control;
      EXPECT_EQ(y, 1.0);
    }
  }
}

TEST_F(ParameterRulesTest, FilterTogglesEnableThePointCount) {
  struct Case {
    int toggle, on, storedType, dimmedBefore, dimmedAfter;
  };
  // Switching the first or second toggle on frees the point count, and switching it off dims the
  // count again when the stored filter type is 0. The last two cases must change nothing: with
  // stored type 3 it stays usable after the first toggle goes off, and the third toggle does not
  // free it.
  const Case cases[] = {
      {PARA2_PICBTNfir1, 1, 0, 1, 0}, {PARA2_PICBTNfir2, 1, 0, 1, 0},
      {PARA2_PICBTNfir1, 0, 0, 0, 1}, {PARA2_PICBTNfir2, 0, 0, 0, 1},
      {PARA2_PICBTNfir1, 0, 3, 0, 0}, {PARA2_PICBTNfir3, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    pset0.Fir_Filter_Type = static_cast<std::uint16_t>(c.storedType);
    // Where a change is expected the control starts in the opposite state, so the check cannot
    // pass unless the toggle acted.
    SetCtrlAttribute(pPara2, PARA2_DROPnumPoints, Attr::Dimmed, c.dimmedBefore);
    Flip(pPara2, c.toggle, c.on);
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_DROPnumPoints), c.dimmedAfter)
        << c.toggle << " " << c.on << " " << c.storedType;
  }
}

// A number beyond what a word holds is held to the word's range.
TEST_F(ParameterRulesTest, TypedValuesBeyondTheWordAreHeldToItsRange) {
  struct Case {
    double typed;
    std::uint16_t word;
  };
  // The word holds a thousand times the slider's number, so 1.5 becomes 1500. At 70.0 the product,
  // 70000, exceeds 16 bits and is held at 65535 instead of wrapping round to 4464; -3.0 ends at 0.
  // The value 65.535 is the largest that fits unaltered.
  for (const Case c : {Case{70.0, 65535}, Case{65.535, 65535}, Case{-3.0, 0}, Case{1.5, 1500}}) {
    SetCtrlVal(pPara2, PARA2_SLIDEexposureTime, c.typed);
    // Copies of the set and table receive the panel values, so the shared records keep what they
    // had.
    ParameterSet p = pset0;
    TeachTable t = ttable0;
    GetPanelValues(&p, &t);
    EXPECT_EQ(p.Exposure_Time, c.word) << c.typed;
  }
}

struct HelpCase {
  int page;  // 1 or 2
  int control;
  // The control whose top decides the popup's height on the screen. It is the control clicked,
  // except for the video mode and the split frequency, which both use the power-mode drop-down.
  int levelWith;
  std::string text;
};

TEST_F(ParameterRulesTest, RightClickShowsTheHelpOfEveryParameterControl) {
  // The texts of the first two controls differ only in a line break, so it is the break that tells
  // them apart.
  const HelpCase cases[] = {
      {1, PARA1_DROPevalmode, PARA1_DROPevalmode,
       "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the sensor."},
      {1, PARA1_DROPcalcmode, PARA1_DROPcalcmode,
       "EVALUATION-MODE:\nDrop-down element to select an evaluation mode at the sensor."},
      {1, PARA1_NUMcorrthd, PARA1_NUMcorrthd,
       "CORRELATION THRESHOLD:\nNumerical input to set a threshold 0..100% for the correlation "
       "coefficient.\nThe correletion coefficient for 5 spectras can be stored in the "
       "teach-table."},
      {1, PARA1_DROPcorrthd, PARA1_DROPcorrthd,
       "CORRELATION SWITCH:\nEnable / Disable the correlation evaluation."},
      {1, PARA1_DROPoutmode, PARA1_DROPoutmode,
       "DIGITAL OUTMODE:\nDrop-down element to change the output\nmode of the digital outputs "
       "OUTx,\nof the sensor: BINARY or DIRECT"},
      {1, PARA1_DROPholdtime, PARA1_DROPholdtime,
       "OUTPUT HOLD-TIME [ms]:\nDrop-down element to change the output \nhold time in "
       "milliseconds."},
      {1, PARA1_DROPstructgroup, PARA1_DROPstructgroup,
       "STRUCTURE-GROUP:\nEnable / Disable structure - group evaluation."},
      {1, PARA1_DROPaverage, PARA1_DROPaverage,
       "AVERAGE MEAN VALUE:\nDrop-down element to set the how many evaluation results are filled "
       "into an average ring-buffer."},
      {1, PARA1_DROP_TrigMode, PARA1_DROP_TrigMode,
       "EXT-IN0-TRIG-MODE:\nSelect a working-mode at the sensor in combination with the external "
       "IN0 digital input <pin3>."},
      {2, PARA2_SLIDEexposureTime, PARA2_SLIDEexposureTime,
       "EXPOSURE-TIME [ms]:\nWith this slider the exposure time of the receiver can be set."},
      {2, PARA2_SLIDEPower, PARA2_SLIDEPower,
       "SLIDE POWER:\nWith this slider the led power of the light-source can be set."},
      {2, PARA2_DROPpowerMode, PARA2_DROPpowerMode,
       "DROP POWER-MODE:\nWith this drop-down element the working mode of the power / "
       "exposure-time control can be set."},
      {2, PARA2_DROPvideoMode, PARA2_DROPpowerMode,
       "DROP VIDEO-MODE:\nWith this drop-down element the working mode of the receiver can be "
       "set. \nNORMAL RESOLUTION := every 2nd pixel is used\nHIGH RESOLUTION   := 1:1 pixel "
       "evaluation"},
      {2, PARA2_NUMfreqbeg, PARA2_NUMfreqbeg,
       "NUM FREQ-BEGIN:\nWith this input field the begin of evaluation in the frequency-spectra "
       "is set."},
      {2, PARA2_NUMsplitfreq, PARA2_DROPpowerMode,
       "NUM SPLIT-FREQUENCY:\nWith this input field the splitting frequency can be set. At this "
       "frequency thd A and B areas for calculation of NORM AREA=1023*A/(A+B) are set."},
      {2, PARA2_NUMfreqend, PARA2_NUMfreqend,
       "NUM FREQ-END:\nWith this input field the end of evaluation in the frequency-spectra is "
       "set."},
      {2, PARA2_PICBTNfir1, PARA2_PICBTNfir1,
       "FREQUENCY <N>:\nActivate an average calculation of <N-POINT> highest frequency "
       "signal-levels in sprectra. \nThe result is shown in the frequency-spectra with a red "
       "cursor."},
      {2, PARA2_PICBTNfir2, PARA2_PICBTNfir2,
       "AMPLITUDE <N>:\nActivate an average calculation of <N-POINT> highest amplitude "
       "signal-levels in sprectra.\nThe result is shown in the frequency-sprectra with a black "
       "cursor."},
      {2, PARA2_PICBTNfir3, PARA2_PICBTNfir3,
       "SPECTRA SUM <N=2>:\nActivate the summation of two consecutive frequency-spectra.\nThe sum "
       "of 2 spectra is then evaluated."},
  };
  DisplayPanel(pPA);
  int tabTop = 0, tabLeft = 0, tabHeight = 0, tabWidth = 0;
  GetCtrlBoundingRect(pPA, PANEL_TABmain, &tabTop, &tabLeft, &tabHeight, &tabWidth);
  int popupHeight = 0, panelHeight = 0;
  GetPanelAttribute(pPO, Attr::Height, popupHeight);
  GetPanelAttribute(pPA, Attr::Height, panelHeight);
  for (const HelpCase& c : cases) {
    const int panel = c.page == 1 ? pPara1 : pPara2;
    // The popup is hidden and emptied before each click, so neither its visibility nor its text
    // can be left over from the control before.
    HidePanel(pPO);
    ResetTextBox(pPO, POPUP_TEXThelp, "");
    DeliverEvent(panel, c.control, EVENT_RIGHT_CLICK);
    std::string text;
    GetCtrlVal(pPO, POPUP_TEXThelp, text);
    EXPECT_EQ(text, c.text) << c.control;
    int visible = 0, top = -1, left = -1;
    GetPanelAttribute(pPO, Attr::Visible, visible);
    GetPanelAttribute(pPO, Attr::Top, top);
    GetPanelAttribute(pPO, Attr::Left, left);
    EXPECT_EQ(visible, 1) << c.control;
    int placeTop = 0, placeLeft = 0, h = 0, w = 0;
    GetCtrlBoundingRect(panel, c.levelWith, &placeTop, &placeLeft, &h, &w);
    // A control's top is measured within its tab page, so the top of the tab is added, then 25
    // more. The popup's bottom may not pass the panel's: a popup 200 high in a panel 500 high is
    // held at 300 even if the sum is 385.
    EXPECT_EQ(top, std::min(tabTop + placeTop + 25, panelHeight - popupHeight)) << c.control;
    // The popup stands 5 to the right of the whole tab, whichever control was clicked, and so does
    // not cover the parameters.
    EXPECT_EQ(left, tabLeft + tabWidth + 5) << c.control;
  }
  // The point count explains nothing.
  HidePanel(pPO);
  // The popup was hidden just before, so it must still be hidden after this click; the 1 that the
  // variable starts with makes the check fail if nothing is read.
  DeliverEvent(pPara2, PARA2_DROPnumPoints, EVENT_RIGHT_CLICK);
  int visible = 1;
  GetPanelAttribute(pPO, Attr::Visible, visible);
  EXPECT_EQ(visible, 0);
}

}  // namespace
