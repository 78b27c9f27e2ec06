// Copying between the records of a parameter set and the controls of the
// parameter pages, the teach grid, and what follows the parameters on the
// other pages (captions, indicator labels, enabling, the teach-vector view).

#include "app/panel_mapping.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/enabling.h"
#include "app/graph_pages.h"
#include "app/parameter_rules.h"
#include "app/teach_grid.h"
#include "graphs/graph_setup.h"
#include "model/captions.h"
#include "model/parameter_model.h"
#include "model/shown_value.h"
#include "model/units.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// A control addressed through the global that holds its page's handle: the
// handles are known only once the panels are loaded.
struct Ctrl {
  const int* panel;
  int control;
};

// A word shown unconverted by one control.
struct WordCtrl {
  Ctrl ctrl;
  std::uint16_t ParameterSet::*word;
};

constexpr std::array<WordCtrl, 9> kPara1Words = {{
    {{&pPara1, PARA1_DROPevalmode}, &ParameterSet::Eval_Mode},
    {{&pPara1, PARA1_DROPcalcmode}, &ParameterSet::Calc_Mode},
    {{&pPara1, PARA1_DROPcorrthd}, &ParameterSet::Corr_Mode},
    {{&pPara1, PARA1_NUMcorrthd}, &ParameterSet::Corr_Threshold},
    {{&pPara1, PARA1_DROPoutmode}, &ParameterSet::Dig_Out_Mode},
    {{&pPara1, PARA1_DROPholdtime}, &ParameterSet::Hold_Time},
    {{&pPara1, PARA1_DROPaverage}, &ParameterSet::Average},
    {{&pPara1, PARA1_DROP_TrigMode}, &ParameterSet::Ext_Trigger_Mode},
    {{&pPara1, PARA1_DROPstructgroup}, &ParameterSet::Structure_Group},
}};

constexpr WordCtrl kExposureMode = {{&pPara2, PARA2_DROPpowerMode}, &ParameterSet::Exposure_Mode};
constexpr WordCtrl kPower = {{&pPara2, PARA2_SLIDEPower}, &ParameterSet::Power};
constexpr WordCtrl kMaxVectorNo = {{&pTTAB, TTAB_NUMmaxvec}, &ParameterSet::Max_Vector_No};
constexpr WordCtrl kRs232Mode = {{&pRec, REC_DROPrs232mode}, &ParameterSet::RS_232_Mode};
constexpr WordCtrl kRs232Baudrate = {{&pConn, CONN_DROPBaudRate}, &ParameterSet::RS_232_Baudrate};
constexpr WordCtrl kFirNpoint = {{&pPara2, PARA2_DROPnumPoints}, &ParameterSet::Fir_Filter_Npoint};
constexpr WordCtrl kEvalBeg = {{&pPara2, PARA2_NUMfreqbeg}, &ParameterSet::Spectra_Eval_Beg};
constexpr WordCtrl kEvalEnd = {{&pPara2, PARA2_NUMfreqend}, &ParameterSet::Spectra_Eval_End};
constexpr WordCtrl kAreaSplit = {{&pPara2, PARA2_NUMsplitfreq}, &ParameterSet::Spectra_Area_Split};
constexpr WordCtrl kVideoMode = {{&pPara2, PARA2_DROPvideoMode}, &ParameterSet::Video_Mode};

constexpr Ctrl kExposureSlide = {&pPara2, PARA2_SLIDEexposureTime};
constexpr Ctrl kNumPoints = {&pPara2, PARA2_DROPnumPoints};
// FREQUENCY <N>, AMPLITUDE <N>, SPECTRA SUM <N=2>: bits 0, 1, 2 of Fir-Filter-Type.
constexpr std::array<Ctrl, 3> kFirToggles = {{
    {&pPara2, PARA2_PICBTNfir1},
    {&pPara2, PARA2_PICBTNfir2},
    {&pPara2, PARA2_PICBTNfir3},
}};
constexpr std::uint16_t kFirTypeMax = 7;

// Microseconds per millisecond shown on the exposure-time slider.
constexpr int kExposureUnits = 1000;

// The mode captions on the graph pages.
constexpr std::array<Ctrl, 5> kEvalCaptions = {{
    {&pGraph2D, GRAPH2D_STRINGeval},
    {&pGraph3D, GRAPH3D_STRINGeval},
    {&pVisp, VISP_STRINGeval},
    {&pVideo, VIDEO_STRINGeval},
    {&pSpec, SPEC_STRINGeval},
}};
constexpr std::array<Ctrl, 5> kGroupCaptions = {{
    {&pGraph2D, GRAPH2D_STRINGgroup},
    {&pGraph3D, GRAPH3D_STRINGgroup},
    {&pVisp, VISP_STRINGgroup},
    {&pVideo, VIDEO_STRINGgroup},
    {&pSpec, SPEC_STRINGgroup},
}};
constexpr std::array<Ctrl, 5> kCalcCaptions = {{
    {&pGraph2D, GRAPH2D_STRINGcalc},
    {&pGraph3D, GRAPH3D_STRINGcalc},
    {&pVisp, VISP_STRINGcalc},
    {&pVideo, VIDEO_STRINGcalc},
    {&pSpec, SPEC_STRINGcalc},
}};
constexpr std::array<Ctrl, 3> kParaSetCaptions = {{
    {&pPara1, PARA1_STRINGparaSet},
    {&pPara2, PARA2_STRINGparaSet},
    {&pTTAB, TTAB_STRINGparaSet},
}};

// Calculation modes 9 to 13 compare three features: the 3D view.
constexpr std::uint16_t kFirst3DCalcMode = 9;

int DimValue(bool dimmed) {
  return dimmed ? 1 : 0;
}

// Every numeric read goes through the same conversion, so that a value
// outside 16 bits or not a number can never reach a word by an undefined cast.
// A control that cannot be read leaves the word as it was.
void ReadWord(Ctrl c, int unitsPerShown, std::uint16_t& word) {
  double shown = 0.0;
  if (GetCtrlVal(*c.panel, c.control, shown) >= 0) word = WordFromShown(shown, unitsPerShown);
}

void ReadWord(const WordCtrl& w, ParameterSet& p) {
  ReadWord(w.ctrl, 1, p.*w.word);
}

void ShowWord(const WordCtrl& w, const ParameterSet& p) {
  SetCtrlVal(*w.ctrl.panel, w.ctrl.control, p.*w.word);
}

// Grid rows in use: Max-Vector-No, of which the grid has 21.
int RowsInUse(const ParameterSet& p) {
  return p.Max_Vector_No < kGridRows ? static_cast<int>(p.Max_Vector_No) : kGridRows;
}

template <std::size_t N>
void ShowCaption(const std::array<Ctrl, 5>& controls,
                 const std::array<std::string_view, N>& captions, std::uint16_t index) {
  // A value no caption stands for leaves the captions as they are.
  if (index >= N) return;
  for (const Ctrl& c : controls) SetCtrlVal(*c.panel, c.control, captions[index]);
}

void ShowModeCaptions(const ParameterSet& p) {
  ShowCaption(kEvalCaptions, szEvalMode, p.Eval_Mode);
  ShowCaption(kGroupCaptions, szGrpMode, p.Structure_Group);
  ShowCaption(kCalcCaptions, szCalcMode, p.Calc_Mode);
}

// The live frequency and amplitude show averages when their filter is on.
void LabelIndicators(std::uint16_t firType) {
  SetCtrlAttribute(pPA, PANEL_NUMfreq, Attr::LabelText,
                   std::string((firType & 1U) != 0 ? "<FREQ>" : "FREQ"));
  SetCtrlAttribute(pPA, PANEL_NUMampl, Attr::LabelText,
                   std::string((firType & 2U) != 0 ? "<AMP>" : "AMP"));
}

void ShowFilters(const ParameterSet& p) {
  // A type beyond the three bits shows as no filter at all.
  const std::uint16_t type = p.Fir_Filter_Type <= kFirTypeMax ? p.Fir_Filter_Type : 0;
  for (std::size_t bit = 0; bit < kFirToggles.size(); ++bit) {
    SetCtrlVal(*kFirToggles[bit].panel, kFirToggles[bit].control, (type >> bit) & 1U);
  }
  LabelIndicators(type);
  SetCtrlAttribute(*kNumPoints.panel, kNumPoints.control, Attr::Dimmed, DimValue(type == 0));
}

std::uint16_t ReadFirType() {
  std::uint16_t type = 0;
  for (std::size_t bit = 0; bit < kFirToggles.size(); ++bit) {
    int on = 0;
    GetCtrlVal(*kFirToggles[bit].panel, kFirToggles[bit].control, on);
    if (on != 0) type = static_cast<std::uint16_t>(type | (1U << bit));
  }
  return type;
}

void PrepareGrid(const ParameterSet& p) {
  // White clears the mark of the last hit vector.
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, 1, kGridRows, kGridWordColumns),
                             Attr::TextBgColor, VAL_WHITE);
  DimGridRows(1, kGridRows, kGridColumns, 0);
  DimGridRows(RowsInUse(p) + 1, kGridRows, kGridColumns, 1);
  SetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, static_cast<double>(p.Max_Vector_No) - 1.0);
}

// The set switch is usable only when the trigger mode lets input IN0 choose
// the set; the set that decides the view is then the current one, else set 0,
// which the sensor then evaluates.
const ParameterSet& DecidingSet(const ParameterSet& p) {
  return p.Ext_Trigger_Mode == TRIGGER_SELECTS_SET ? *ppset : pset0;
}

void ShowSwitchAndView(const ParameterSet& p) {
  const bool switchable = p.Ext_Trigger_Mode == TRIGGER_SELECTS_SET;
  SetCtrlAttribute(pPA, PANEL_BINSWpset, Attr::Dimmed, DimValue(!switchable));
  const ParameterSet& deciding = DecidingSet(p);

  const bool view3D = deciding.Calc_Mode >= kFirst3DCalcMode;
  SetTabPageAttribute(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH3D, Attr::Visible, view3D ? 1 : 0);
  SetTabPageAttribute(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH2D, Attr::Visible, view3D ? 0 : 1);
  if (view3D) {
    Init3DGraph(static_cast<std::int16_t>(p.Calc_Mode), *pttable);
  } else {
    Init2DGraph(static_cast<std::int16_t>(p.Calc_Mode), *pttable);
  }

  ShowStructureGroup(deciding.Structure_Group == 1, RowsInUse(p));
}

}  // namespace

void ReadPanelValues(ParameterSet* set, TeachTable* table) {
  if (set == nullptr || table == nullptr) return;
  ParameterSet& p = *set;

  for (const WordCtrl& w : kPara1Words) ReadWord(w, p);

  ReadWord(kExposureMode, p);
  ReadWord(kPower, p);
  ReadWord(kExposureSlide, kExposureUnits, p.Exposure_Time);
  ReadWord(kEvalBeg, p);
  ReadWord(kEvalEnd, p);
  ReadWord(kAreaSplit, p);
  ReadWord(kVideoMode, p);
  ReadWord(kFirNpoint, p);
  p.Fir_Filter_Type = ReadFirType();

  ReadWord(kMaxVectorNo, p);
  ReadWord(kRs232Mode, p);
  ReadWord(kRs232Baudrate, p);
  ReadTeachGrid(*table);
}

void GetPanelValues(ParameterSet* set, TeachTable* table) {
  if (set == nullptr || table == nullptr) return;
  ReadPanelValues(set, table);
  const ParameterSet& p = *set;
  DimmTableColumns(p.Calc_Mode, p.Eval_Mode, p.Max_Vector_No);

  InitTeachVectorView(static_cast<std::int16_t>(p.Calc_Mode), *table);

  ShowModeCaptions(p);
  LabelIndicators(p.Fir_Filter_Type);
  if (p.Fir_Filter_Type == 0) {
    SetCtrlAttribute(*kNumPoints.panel, kNumPoints.control, Attr::Dimmed, 1);
  }
}

void SetPanelValues(ParameterSet* set, TeachTable* table) {
  if (set == nullptr || table == nullptr) return;
  ParameterSet& p = *set;
  NormaliseParameterSet(p);

  for (const WordCtrl& w : kPara1Words) ShowWord(w, p);
  ShowWord(kExposureMode, p);
  ShowWord(kPower, p);
  SetCtrlVal(*kExposureSlide.panel, kExposureSlide.control, ExposureTimeShown(p.Exposure_Time));
  ShowWord(kMaxVectorNo, p);

  PrepareGrid(p);

  ShowWord(kRs232Mode, p);
  ShowWord(kRs232Baudrate, p);
  ShowWord(kFirNpoint, p);

  ShowFilters(p);

  ShowWord(kEvalBeg, p);
  ShowWord(kEvalEnd, p);
  ShowWord(kAreaSplit, p);
  ShowSplitCursor(p.Spectra_Area_Split);

  ShowWord(kVideoMode, p);
  ShowSlidersFor(p.Exposure_Mode);

  DimmTableColumns(p.Calc_Mode, p.Eval_Mode, p.Max_Vector_No);
  ShowTeachGrid(*table);

  ShowSwitchAndView(p);

  ShowModeCaptions(p);
  for (const Ctrl& c : kParaSetCaptions) {
    SetCtrlVal(*c.panel, c.control, szSelPara[paraSet == 0 ? 0 : 1]);
  }

  // The pages and graphs of the view the deciding set's mode chose above.
  ShowHideGraph(DecidingSet(p).Calc_Mode);
}
