#include "app/parameter_rules.h"

#include <algorithm>
#include <array>

#include "app/enabling.h"
#include "app/graph_pages.h"
#include "app/help_popup.h"
#include "app/teach_grid.h"
#include "app/transfer.h"
#include "app/vector_limit.h"
#include "graphs/graph_setup.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "model/units.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kOutputBinary = 2;
constexpr std::uint16_t kFixedPowerHwType = 1;
constexpr std::uint16_t kFirst3DCalcMode = 9;
constexpr std::uint16_t kLast3DCalcMode = 13;
constexpr int kSplitCursor = 11;

int Read(int panel, int control) {
  int value = 0;
  GetCtrlVal(panel, control, value);
  return value;
}

std::uint16_t ReadWord(int panel, int control) {
  std::uint16_t value = 0;
  GetCtrlVal(panel, control, value);
  return value;
}

// Two controls of pPara2 place their help level with the power mode.
struct HelpPlace {
  int control;
  int levelWith;
};
constexpr std::array<HelpPlace, 2> kHelpPlaces = {{
    {PARA2_DROPvideoMode, PARA2_DROPpowerMode},
    {PARA2_NUMsplitfreq, PARA2_DROPpowerMode},
}};

int Help(int panel, int control) {
  if (panel == pPara2) {
    for (const HelpPlace& h : kHelpPlaces) {
      if (h.control == control) return ShowCtrlHelpLevelWith(panel, control, h.levelWith);
    }
  }
  return ShowCtrlHelp(panel, control);
}

void RedrawView(std::uint16_t calcMode, const TeachTable& table) {
  if (calcMode >= kFirst3DCalcMode && calcMode <= kLast3DCalcMode) {
    Init3DGraph(static_cast<std::int16_t>(calcMode), table);
  } else {
    Init2DGraph(static_cast<std::int16_t>(calcMode), table);
  }
}

void CalcModeChanged() {
  const std::uint16_t calcMode = ReadWord(pPara1, PARA1_DROPcalcmode);
  const std::uint16_t evalMode = ReadWord(pPara1, PARA1_DROPevalmode);
  const std::uint16_t vectors = ReadWord(pTTAB, TTAB_NUMmaxvec);
  ShowHideGraph(calcMode);
  DimmTableColumns(calcMode, evalMode, vectors);
  // Grid edits not sent yet give way to the table as the sensor has it.
  ShowTeachGrid(*pttable);
  // The view's shapes belong to the new mode.
  RedrawView(calcMode, *pttable);
}

void OutputModeChanged() {
  const bool binary = Read(pPara1, PARA1_DROPoutmode) == kOutputBinary;
  const bool group = Read(pPara1, PARA1_DROPstructgroup) == 1;
  if (binary || group) {
    // The count a DIRECT mode lowered comes back from the shown set's record.
    ShowVectorCount(ppset->Max_Vector_No, false);
    return;
  }
  ApplyVectorLimit(LimitTexts::OutputMode);
}

void StructureGroupChanged() {
  const bool group = Read(pPara1, PARA1_DROPstructgroup) == 1;
  const int vectors = Read(pTTAB, TTAB_NUMmaxvec);
  SetCtrlAttribute(pPA, PANEL_NUMgroup, Attr::Dimmed, group ? 0 : 1);
  const int rows = std::min(vectors, kGridRows);
  if (rows >= 1) {
    SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, GridColumn(GROUP), rows, 1),
                               Attr::Dimmed, group ? 0 : 1);
  }
  checkOutMode();
}

void PowerModeChanged() {
  ShowSlidersFor(ReadWord(pPara2, PARA2_DROPpowerMode));
}

void TriggerModeChanged() {
  const std::uint16_t mode = ReadWord(pPara1, PARA1_DROP_TrigMode);
  if (mode == TRIGGER_SELECTS_SET) {
    SetCtrlAttribute(pPA, PANEL_BINSWpset, Attr::Dimmed, 0);
    return;
  }
  SetCtrlAttribute(pPA, PANEL_BINSWpset, Attr::Dimmed, 1);
  ReturnToSet0(mode);
}

}  // namespace

void ShowSlidersFor(std::uint16_t exposureMode) {
  const bool dimExposure = exposureMode == EXPOSURE_DYN_EXPOSE;
  const bool dimPower = exposureMode == EXPOSURE_DYN_POW || HWTYPE == kFixedPowerHwType;
  SetCtrlAttribute(pPara2, PARA2_SLIDEexposureTime, Attr::Dimmed, dimExposure ? 1 : 0);
  SetCtrlAttribute(pPara2, PARA2_SLIDEPower, Attr::Dimmed, dimPower ? 1 : 0);
}

namespace {

void MoveSplitCursor() {
  const std::uint16_t split = ReadWord(pPara2, PARA2_NUMsplitfreq);
  const double x = SplitCursorLine(split);
  SetGraphCursor(pVisp, VISP_GRAPHSpectraSmall, kSplitCursor, x, 1.0);
  SetGraphCursor(pSpec, SPEC_GRAPHSpectra, kSplitCursor, x, 1.0);
  SetGraphCursor(pGraph3D, GRAPH3D_GRAPH3DSpectra, kSplitCursor, x, 1.0);
}

void FilterToggled(int panel, int control) {
  if (Read(panel, control) != 0) {
    SetCtrlAttribute(pPara2, PARA2_DROPnumPoints, Attr::Dimmed, 0);
  } else if (pset0.Fir_Filter_Type == 0) {
    SetCtrlAttribute(pPara2, PARA2_DROPnumPoints, Attr::Dimmed, 1);
  }
}

// A callback that acts on one event and explains its control on a right click.
template <int Event, auto Action>
int React(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) {
    Help(panel, control);
  } else if (event == Event) {
    if constexpr (requires { Action(panel, control); }) {
      Action(panel, control);
    } else {
      Action();
    }
  }
  return 0;
}

}  // namespace

int CC_DROPcalcmode(int panel, int control, int event, void*, int, int) {
  return React<EVENT_VAL_CHANGED, CalcModeChanged>(panel, control, event);
}

int CC_DROPoutmode(int panel, int control, int event, void*, int, int) {
  return React<EVENT_VAL_CHANGED, OutputModeChanged>(panel, control, event);
}

int CC_DROPstructgroup(int panel, int control, int event, void*, int, int) {
  return React<EVENT_COMMIT, StructureGroupChanged>(panel, control, event);
}

int CC_DROPpowerMode(int panel, int control, int event, void*, int, int) {
  return React<EVENT_COMMIT, PowerModeChanged>(panel, control, event);
}

int CC_DROP_TrigMode(int panel, int control, int event, void*, int, int) {
  return React<EVENT_VAL_CHANGED, TriggerModeChanged>(panel, control, event);
}

int CC_NUMsplitCursor(int panel, int control, int event, void*, int, int) {
  return React<EVENT_COMMIT, MoveSplitCursor>(panel, control, event);
}

int CC_PICBTNfirToggle(int panel, int control, int event, void*, int, int) {
  return React<EVENT_VAL_CHANGED, FilterToggled>(panel, control, event);
}

int CC_ParameterHelp(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) Help(panel, control);
  return 0;
}

int CC_DROPnumPoints(int, int, int, void*, int, int) {
  return 0;
}

void RegisterParameterCallbacks() {
  RegisterCallbacks({
      {"CC_DROPcalcmode", CC_DROPcalcmode},
      {"CC_DROPoutmode", CC_DROPoutmode},
      {"CC_DROPstructgroup", CC_DROPstructgroup},
      {"CC_DROPpowerMode", CC_DROPpowerMode},
      {"CC_DROP_TrigMode", CC_DROP_TrigMode},
      {"CC_NUMfreqbeg", CC_NUMsplitCursor},
      {"CC_NUMsplitfreq", CC_NUMsplitCursor},
      {"CC_NUMfreqend", CC_NUMsplitCursor},
      {"CC_PICBTNfir1", CC_PICBTNfirToggle},
      {"CC_PICBTNfir2", CC_PICBTNfirToggle},
      {"CC_DROPnumPoints", CC_DROPnumPoints},
  });
  RegisterCallbacks({
      {"CC_DROPevalmode", CC_ParameterHelp},
      {"CC_DROPcorrthd", CC_ParameterHelp},
      {"CC_NUMcorrthd", CC_ParameterHelp},
      {"CC_DROPholdtime", CC_ParameterHelp},
      {"CC_DROPaverage", CC_ParameterHelp},
      {"CC_SLIDEexposureTime", CC_ParameterHelp},
      {"CC_SLIDEPower", CC_ParameterHelp},
      {"CC_DROPvideoMode", CC_ParameterHelp},
      {"CC_PICBTNfir3", CC_ParameterHelp},
  });
}
