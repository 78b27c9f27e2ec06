// Showing a parameter set and its teach table on the controls, and reading
// them back.

#include <cstdint>

#include "app/main_window.h"
#include "app/panel_mapping.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "model/shown_value.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using PanelMappingTest = PanelTest;

TEST_F(PanelMappingTest, ShownSetAndTableReadBackUnchanged) {
  ParameterSet shown = SampleSet();
  TeachTable table = SampleTable(3);
  SetPanelValues(&shown, &table);
  EXPECT_EQ(shown, SampleSet()) << "a set within its ranges is not changed by showing it";

  // Aux-Flag has no control and keeps what the record held; rows beyond 21 are not touched.
  ParameterSet read = DefaultParameterSet();
  read.Aux_Flag = shown.Aux_Flag;
  TeachTable readTable = SampleTable(900);
  GetPanelValues(&read, &readTable);
  EXPECT_EQ(read, shown);
  for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
    EXPECT_EQ(readTable[r], r < TTABLE_USED_ROWS ? table[r] : SampleTable(900)[r]) << "row " << r;
  }
}

// Words the drop-down lists do not offer (the default set's Fir-Filter-Npoint
// 0, an Average of 3, Hold-Time 150) come back as they were, not as whatever
// the list showed before; picking an item then takes its value.
TEST_F(PanelMappingTest, WordsTheListsDoNotOfferReadBackUnchanged) {
  ParameterSet first = SampleSet();
  TeachTable table = SampleTable(3);
  SetPanelValues(&first, &table);

  ParameterSet odd = SampleSet();
  odd.Fir_Filter_Npoint = 0;
  odd.Average = 3;
  odd.Hold_Time = 150;
  SetPanelValues(&odd, &table);
  ParameterSet read = SampleSet();
  GetPanelValues(&read, &table);
  EXPECT_EQ(read, odd);

  SetCtrlIndex(pPara2, PARA2_DROPnumPoints, 3);
  GetPanelValues(&read, &table);
  EXPECT_EQ(read.Fir_Filter_Npoint, 4);
}

TEST_F(PanelMappingTest, ShowingNormalisesTheSetInPlace) {
  ParameterSet p = SampleSet();
  p.Corr_Threshold = 150;
  p.Hold_Time = 0;
  p.Max_Vector_No = 0;
  p.Spectra_Area_Split = 0;
  p.Average = 300;
  p.Exposure_Mode = 5;
  TeachTable t = SampleTable(0);
  SetPanelValues(&p, &t);
  EXPECT_EQ(p.Corr_Threshold, 90);
  EXPECT_EQ(p.Hold_Time, 100);
  EXPECT_EQ(p.Max_Vector_No, 1);
  EXPECT_EQ(p.Spectra_Area_Split, 1);
  EXPECT_EQ(p.Average, 256);
  EXPECT_EQ(p.Exposure_Mode, 0);

  // What SEND would read from the panels is the corrected set.
  ParameterSet read = p;
  read.Corr_Threshold = read.Hold_Time = read.Max_Vector_No = 0;
  GetPanelValues(&read, &t);
  EXPECT_EQ(read, p);
}

// The exposure values the operator sees are the values stored; digits beyond
// the word's resolution are cut.
TEST_F(PanelMappingTest, ExposureValuesStoreWhatIsShown) {
  struct Case {
    double shown;
    int unitsPerShown;
    std::uint16_t word;
  };
  const Case cases[] = {
      {0.29, 100, 29},     {0.30, 100, 30},      {0.57, 100, 57},   {0.999, 100, 99},
      {4.90, 100, 490},    {655.35, 100, 65535}, {0.0, 100, 0},     {12.3456, 1000, 12345},
      {0.0019, 1000, 1},   {2.5, 1000, 2500},    {0.029, 1000, 29}, {65.535, 1000, 65535},
      {70.0, 1000, 65535}, {-0.004, 100, 0},     {1e300, 1, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordFromShown(c.shown, c.unitsPerShown), c.word)
        << c.shown << " x " << c.unitsPerShown;
  }
  // Every word comes back from its own shown value, on both scales.
  for (int w = 0; w <= 0xFFFF; ++w) {
    ASSERT_EQ(WordFromShown(w / 100.0, 100), w);
    ASSERT_EQ(WordFromShown(w / 1000.0, 1000), w);
  }
}

// A number typed into the grid beyond what its word holds is held to the
// word's range, never wrapped round to another value.
TEST_F(PanelMappingTest, TypedGridValuesBeyondAWordAreHeldToItsRange) {
  struct Case {
    int column;
    double typed;
    std::uint16_t word;
  };
  const Case cases[] = {
      {6, -1.0, 0}, {1, 70000.0, 65535}, {5, 655.36, 65535}, {7, -0.5, 0}, {2, 1234.0, 1234},
  };
  ParameterSet p = SampleSet();
  TeachTable t = SampleTable(3);
  SetPanelValues(&p, &t);
  for (const Case& c : cases) {
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(c.column, 1), c.typed);
    GetPanelValues(&p, &t);
    EXPECT_EQ(t[0][static_cast<std::size_t>(c.column - 1)], c.word) << c.typed;
  }
}

TEST_F(PanelMappingTest, ExposureCellsAndSlideReadAsShown) {
  ParameterSet p = SampleSet();
  TeachTable t = SampleTable(0);
  SetPanelValues(&p, &t);
  // Typed by the operator: the cells hold what was typed.
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(5, 2), 0.29);
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(7, 2), 0.999);
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(5, 3), 0.57);
  SetCtrlVal(pPara2, PARA2_SLIDEexposureTime, 0.029);
  GetPanelValues(&p, &t);
  EXPECT_EQ(t[1][EXPT], 29);
  EXPECT_EQ(t[1][EXPT_TOL], 99);
  EXPECT_EQ(t[2][EXPT], 57);
  EXPECT_EQ(p.Exposure_Time, 29);
  EXPECT_DOUBLE_EQ(GridCell(5, 1), 0.29);
}

TEST_F(PanelMappingTest, FilterTogglesLabelsAndPointCount) {
  struct Case {
    std::uint16_t type;
    int fir1, fir2, fir3;
    const char* freqLabel;
    const char* amplLabel;
    int pointsDimmed;
    std::uint16_t readBack;
  };
  const Case cases[] = {
      {5, 1, 0, 1, "<FREQ>", "AMP", 0, 5},
      {2, 0, 1, 0, "FREQ", "<AMP>", 0, 2},
      {0, 0, 0, 0, "FREQ", "AMP", 1, 0},
      {8, 0, 0, 0, "FREQ", "AMP", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ParameterSet p = SampleSet();
    p.Fir_Filter_Type = c.type;
    TeachTable t = SampleTable(0);
    SetPanelValues(&p, &t);
    EXPECT_EQ(CtrlInt(pPara2, PARA2_PICBTNfir1), c.fir1);
    EXPECT_EQ(CtrlInt(pPara2, PARA2_PICBTNfir2), c.fir2);
    EXPECT_EQ(CtrlInt(pPara2, PARA2_PICBTNfir3), c.fir3);
    EXPECT_EQ(CtrlLabel(pPA, PANEL_NUMfreq), c.freqLabel);
    EXPECT_EQ(CtrlLabel(pPA, PANEL_NUMampl), c.amplLabel);
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_DROPnumPoints), c.pointsDimmed);
    GetPanelValues(&p, &t);
    EXPECT_EQ(p.Fir_Filter_Type, c.readBack);
  }
}

TEST_F(PanelMappingTest, GridRowsBeyondTheVectorCountAreDimmed) {
  // The current set: its structure group (on) decides the GROUP column.
  pset0 = SampleSet();
  pset0.Max_Vector_No = 4;
  ttable0 = SampleTable(0);
  const TeachTable& t = ttable0;
  SetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(2, 3), Attr::TextBgColor, VAL_RED);
  SetPanelValues(&pset0, &ttable0);
  // Calculation mode 11 leaves FREQ, AREA and EXPT-TOL unused, MIN DIST the
  // tolerance; GROUP and the colour column stay usable.
  for (int row = 1; row <= 21; ++row) {
    for (int column = 1; column <= 9; ++column) {
      const bool unused = column == 1 || column == 3 || column == 6 || column == 7;
      EXPECT_EQ(GridDimmed(column, row), row <= 4 && !unused ? 0 : 1) << column << "," << row;
    }
  }
  int background = 0;
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(2, 3), Attr::TextBgColor, background);
  EXPECT_EQ(background, VAL_WHITE) << "the hit mark is cleared";
  double rowMax = 0.0;
  GetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, rowMax);
  EXPECT_EQ(rowMax, 3.0);
  EXPECT_DOUBLE_EQ(GridCell(1, 4), t[3][FREQ]);
  EXPECT_DOUBLE_EQ(GridCell(5, 1), 0.29);
}

TEST_F(PanelMappingTest, SplitCursorCaptionsAndSliders) {
  HWTYPE = 1;
  ParameterSet p = SampleSet();
  p.Exposure_Mode = 0;
  TeachTable t = SampleTable(0);
  SetPanelValues(&p, &t);

  const int graphs[][2] = {{pVisp, VISP_GRAPHSpectraSmall},
                           {pSpec, SPEC_GRAPHSpectra},
                           {pGraph3D, GRAPH3D_GRAPH3DSpectra}};
  for (const auto& g : graphs) {
    double x = 0.0, y = 0.0;
    ASSERT_GE(GetGraphCursor(g[0], g[1], 11, &x, &y), 0);
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 1.0);
  }
  std::string text;
  GetCtrlVal(pGraph2D, GRAPH2D_STRINGcalc, text);
  EXPECT_EQ(text, "CALC = VLEN/AMPL/EXPT (3D)");
  GetCtrlVal(pSpec, SPEC_STRINGeval, text);
  EXPECT_EQ(text, "EVAL = MIN DIST");
  GetCtrlVal(pVideo, VIDEO_STRINGgroup, text);
  EXPECT_EQ(text, "GROUP = ON");
  GetCtrlVal(pTTAB, TTAB_STRINGparaSet, text);
  EXPECT_EQ(text, "PARA-SET0");
  EXPECT_DOUBLE_EQ(CtrlDouble(pPara2, PARA2_SLIDEexposureTime), 2.5);

  // Hardware without power control keeps the power slider dimmed whatever the mode.
  EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEPower), 1);
  EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEexposureTime), 0);
  HWTYPE = 0;
  const struct {
    std::uint16_t mode;
    int exposureDimmed, powerDimmed;
  } modes[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}};
  for (const auto& m : modes) {
    p.Exposure_Mode = m.mode;
    SetPanelValues(&p, &t);
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEexposureTime), m.exposureDimmed) << m.mode;
    EXPECT_EQ(CtrlDimmed(pPara2, PARA2_SLIDEPower), m.powerDimmed) << m.mode;
  }
}

TEST_F(PanelMappingTest, TriggerModeDecidesSwitchViewAndGroupColumn) {
  // Set 0: 2D view, structure group off. Set 1 shown: 3D view, groups on.
  pset0.Calc_Mode = 4;
  pset0.Structure_Group = 0;
  pset1 = SampleSet();
  SelectParameterSet(1);

  auto visible = [](int page) {
    int v = -1;
    GetTabPageAttribute(pPA, PANEL_TABgraph, page, Attr::Visible, v);
    return v;
  };

  pset1.Ext_Trigger_Mode = 2;  // the switch is off duty: set 0 decides
  SetPanelValues(&pset1, &ttable1);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BINSWpset), 1);
  EXPECT_EQ(visible(TABGRAPH_PAGE_GRAPH2D), 1);
  EXPECT_EQ(visible(TABGRAPH_PAGE_GRAPH3D), 0);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_NUMgroup), 1);
  EXPECT_EQ(GridDimmed(8, 1), 1);

  pset1.Ext_Trigger_Mode = 3;  // the current set decides
  SetPanelValues(&pset1, &ttable1);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BINSWpset), 0);
  EXPECT_EQ(visible(TABGRAPH_PAGE_GRAPH2D), 0);
  EXPECT_EQ(visible(TABGRAPH_PAGE_GRAPH3D), 1);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_NUMgroup), 0);
  EXPECT_EQ(GridDimmed(8, 7), 0);
  std::string text;
  GetCtrlVal(pPara1, PARA1_STRINGparaSet, text);
  EXPECT_EQ(text, "PARA-SET1");
}

}  // namespace
