#include "graphs/record_display.h"

#include <array>
#include <cstdint>

#include "graphs/graph_setup.h"
#include "graphs/teach_vector_plots.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kPage2D = 3;
constexpr int kTeachColumns = 8;
constexpr int kTeachRows = 21;
constexpr int kHitRowColour = 0x80FF80;  // light green
constexpr double kMicrosecondsPerMillisecond = 1000.0;

// The lamps and the set-state colour of an output state.
struct OutputLook {
  int lamp1;
  int lamp2;
  int colour;
};

OutputLook LookOf(std::uint16_t state) {
  switch (state) {
    case 1:
      return {1, 0, VAL_DK_GREEN};
    case 2:
      return {0, 1, VAL_BLACK};
    case 3:
      return {1, 1, VAL_BLACK};
    default:
      return {0, 0, VAL_BLACK};
  }
}

// With the trigger mode that lets input IN0 choose the set, the record belongs
// to the set the sensor works with: shown only when that is the set on screen.
bool RecordMatchesShownSet(std::uint16_t outState) {
  if (pset0.Ext_Trigger_Mode != TRIGGER_SELECTS_SET) return true;
  return (paraSet == 0 && outState == 0) || (paraSet == 1 && outState == 1);
}

void ShowIndicators(const EvaluationRecord& r) {
  SetCtrlVal(pPA, PANEL_NUMfreq, r.freq);
  SetCtrlVal(pPA, PANEL_NUMexpTime, r.expt / kMicrosecondsPerMillisecond);
  SetCtrlVal(pPA, PANEL_NUMampl, r.ampl);
  SetCtrlVal(pPA, PANEL_NUMarea, r.area);
  SetCtrlVal(pPA, PANEL_NUMvlen, r.vlen);
  SetCtrlVal(pPA, PANEL_NUMrecordWord16, r.result);
  SetCtrlVal(pPA, PANEL_NUMgroup, r.group);
}

void ShowOutputState(std::uint16_t state) {
  const OutputLook look = LookOf(state);
  SetCtrlVal(pPA, PANEL_LEDout1, look.lamp1);
  SetCtrlVal(pPA, PANEL_LEDout2, look.lamp2);
  SetCtrlAttribute(pPA, PANEL_TEXTsetState, Attr::TextColor, look.colour);
  if (paraSet == 1) {
    SetCtrlAttribute(pPara1, PARA1_STRINGparaSet, Attr::TextColor, look.colour);
    SetCtrlAttribute(pPara2, PARA2_STRINGparaSet, Attr::TextColor, look.colour);
    SetCtrlAttribute(pTTAB, TTAB_STRINGparaSet, Attr::TextColor, look.colour);
  }
}

void ShowResultValues(const EvaluationRecord& r, bool shown) {
  for (int row = 1; row <= static_cast<int>(RAW_RESULT_VALUES); ++row) {
    const int value = shown ? r.results[static_cast<std::size_t>(row - 1)] : 0;
    SetTableCellVal(pTTAB, TTAB_TABLErecordValues, MakePoint(1, row), value);
  }
}

// The rows of the teach table white, but the hit row (from 1; 0: none) in
// light green. Each cell is set once, to the colour it ends with: the hit row
// does not go white and back to green on every record.
void ColourTeachRows(int hitRow) {
  const auto colour = [](int first, int last, int rgb) {
    if (last < first) return;
    SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach,
                               MakeRect(first, 1, last - first + 1, kTeachColumns),
                               Attr::TextBgColor, rgb);
  };
  if (hitRow < 1) {
    colour(1, kTeachRows, VAL_WHITE);
    return;
  }
  colour(1, hitRow - 1, VAL_WHITE);
  colour(hitRow, hitRow, kHitRowColour);
  colour(hitRow + 1, kTeachRows, VAL_WHITE);
}

// Without a hit, the active row in bold.
void MarkActiveRow(int activeRow) {
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(activeRow + 1, 1, 1, kTeachColumns),
                             Attr::TextBold, 1);
}

void ShowHitVector(std::uint16_t hit) {
  const bool none = hit == NO_VECTOR_MATCHED;
  SetCtrlVal(pPA, PANEL_NUMhitVector, hit);
  SetCtrlAttribute(pPA, PANEL_NUMhitVector, Attr::TextBgColor, none ? VAL_RED : VAL_GREEN);
  SetCtrlAttribute(pPA, PANEL_NUMhitVector, Attr::TextColor, none ? VAL_WHITE : VAL_BLACK);
}

// In the dynamic modes the sensor moves the exposure time or the power itself.
void ShowDynamicValue(const EvaluationRecord& r) {
  if (ppset->Exposure_Mode == EXPOSURE_DYN_EXPOSE) {
    SetCtrlVal(pPara2, PARA2_SLIDEexposureTime, r.expt / kMicrosecondsPerMillisecond);
  } else if (ppset->Exposure_Mode == EXPOSURE_DYN_POW) {
    SetCtrlVal(pPara2, PARA2_SLIDEPower, r.power);
  }
}

}  // namespace

void PlotVIDEOBarGraph(int page) {
  const EvaluationRecord& r = raw;
  SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, VAL_BLACK);
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, VAL_BLACK);
  ShowIndicators(r);
  ShowOutputState(r.outState);

  int activeRow = 0;
  GetCtrlVal(pTTAB, TTAB_NUMrow, activeRow);
  const bool matches = RecordMatchesShownSet(r.outState);
  // A hit beyond the grid's rows has no row to colour.
  const bool marks = matches && (r.hitVector == NO_VECTOR_MATCHED || r.hitVector < kTeachRows);
  ColourTeachRows(marks && r.hitVector != NO_VECTOR_MATCHED ? r.hitVector + 1 : 0);
  ShowResultValues(r, matches);
  if (marks && r.hitVector == NO_VECTOR_MATCHED) MarkActiveRow(activeRow);

  ShowHitVector(r.hitVector);
  SetCtrlVal(pPA, PANEL_NUMgroup, r.group);
  ShowDynamicValue(r);
  if (page == kPage2D) PlotGRAPH2D(r.freq, r.area, r.ampl, r.vlen, r.expt);
}
