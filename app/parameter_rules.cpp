/*
 * Reacts to single parameter controls as the operator changes them and brings the controls, graphs
 * and captions that depend on them into line. The bound callbacks that act on a change hand their
 * event to React, which opens help on a right click or runs one handler on the event it was given.
 * The handlers take the new value from the control, because the set's record holds it only after
 * ReadPanelValues has copied the pages back. ShowSlidersFor, ShowStructureGroup and
 * ShowSplitCursor are also called while SetPanelValues fills the pages, so a loaded set and a
 * click lead to the same dimming and cursor.
 */
#include "app/parameter_rules.h"

#include <array>

#include "app/enabling.h"
#include "app/graph_pages.h"
#include "app/help_popup.h"
#include "app/teach_grid.h"
#include "app/transfer.h"
#include "app/vector_limit.h"
#include "app/window_cloud.h"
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
// With this HWTYPE the power slider stays dimmed in every exposure mode.
constexpr std::uint16_t kFixedPowerHwType = 1;
constexpr int kSplitCursor = 11;

// Two controls of pPara2 place their help level with the power mode.
struct HelpPlace {
  int control;
  int levelWith;
};
constexpr std::array<HelpPlace, 2> kHelpPlaces = {{
    {PARA2_DROPvideoMode, PARA2_DROPpowerMode},
    {PARA2_NUMsplitfreq, PARA2_DROPpowerMode},
}};

// The panel is compared first because the ids in kHelpPlaces belong to pPara2. A control not
// listed there gets its help through plain ShowCtrlHelp.
int Help(int panel, int control) {
  if (panel == pPara2) {
    for (const HelpPlace& h : kHelpPlaces) {
      if (h.control == control) return ShowCtrlHelpLevelWith(panel, control, h.levelWith);
    }
  }
  return ShowCtrlHelp(panel, control);
}

// The mode is read once and passed on to each step, since ppset->Calc_Mode may still hold the
// previous one.
void CalcModeChanged(int, int) {
  const auto calcMode = CtrlValue<std::uint16_t>(pPara1, PARA1_DROPcalcmode);
  ShowHideGraph(calcMode);
  DimmTableColumns(calcMode, CtrlValue<std::uint16_t>(pPara1, PARA1_DROPevalmode),
                   CtrlValue<std::uint16_t>(pTTAB, TTAB_NUMmaxvec));
  // Grid edits not sent yet give way to the table as the sensor has it.
  ShowTeachGrid(*pttable);
  // The view's shapes belong to the new mode, and so do the cloud's statistics.
  InitTeachVectorView(static_cast<std::int16_t>(calcMode), *pttable);
  // Comes last, when the view has already been set up for the new mode.
  RedrawWindowCloud();
}

// Either condition is enough to lift the limit: output mode 0 with group 1 restores the recorded
// count, while output mode 0 with group 0 goes on to ApplyVectorLimit.
void OutputModeChanged(int, int) {
  const bool binary = CtrlValue<int>(pPara1, PARA1_DROPoutmode) == kOutputBinary;
  const bool group = CtrlValue<int>(pPara1, PARA1_DROPstructgroup) == 1;
  if (binary || group) {
    // The count a DIRECT mode lowered comes back from the shown set's record.
    ShowVectorCount(ppset->Max_Vector_No, false);
    return;
  }
  ApplyVectorLimit(LimitTexts::OutputMode);
}

void StructureGroupChanged(int, int) {
  ShowStructureGroup(CtrlValue<int>(pPara1, PARA1_DROPstructgroup) == 1,
                     CtrlValue<int>(pTTAB, TTAB_NUMmaxvec));
  checkOutMode();
}

void PowerModeChanged(int, int) {
  ShowSlidersFor(CtrlValue<std::uint16_t>(pPara2, PARA2_DROPpowerMode));
}

void TriggerModeChanged(int, int) {
  const auto mode = CtrlValue<std::uint16_t>(pPara1, PARA1_DROP_TrigMode);
  if (mode == TRIGGER_SELECTS_SET) {
    SetCtrlAttribute(pPA, PANEL_BINSWpset, Attr::Dimmed, 0);
    return;
  }
  SetCtrlAttribute(pPA, PANEL_BINSWpset, Attr::Dimmed, 1);
  // With the switch dimmed the operator could not leave the other set by hand, so the window goes
  // back to set 0, the one the sensor evaluates in this mode.
  ReturnToSet0(mode);
}

// Bound to the begin and end inputs as well, yet the position is always read from
// PARA2_NUMsplitfreq, whichever of the three was committed.
void SplitInputCommitted(int, int) {
  ShowSplitCursor(CtrlValue<std::uint16_t>(pPara2, PARA2_NUMsplitfreq));
}

void FilterToggled(int panel, int control) {
  if (CtrlValue<int>(panel, control) != 0) {
    SetCtrlAttribute(pPara2, PARA2_DROPnumPoints, Attr::Dimmed, 0);
  } else if (pset0.Fir_Filter_Type == 0) {
    SetCtrlAttribute(pPara2, PARA2_DROPnumPoints, Attr::Dimmed, 1);
  }
}

// A callback that acts on one event and explains its control on a right click.
int React(int panel, int control, int event, int actsOn, void (*action)(int panel, int control)) {
  if (event == EVENT_RIGHT_CLICK) {
    Help(panel, control);
  } else if (event == actsOn) {
    action(panel, control);
  }
  return 0;
}

}  // namespace

// Both sliders are set on each call, so the dimming of the previous mode is undone.
// EXPOSURE_DYN_EXPOSE on hardware type 1 dims both; on other types the power stays usable.
void ShowSlidersFor(std::uint16_t exposureMode) {
  const bool dimExposure = exposureMode == EXPOSURE_DYN_EXPOSE;
  const bool dimPower = exposureMode == EXPOSURE_DYN_POW || HWTYPE == kFixedPowerHwType;
  SetCtrlAttribute(pPara2, PARA2_SLIDEexposureTime, Attr::Dimmed, dimExposure ? 1 : 0);
  SetCtrlAttribute(pPara2, PARA2_SLIDEPower, Attr::Dimmed, dimPower ? 1 : 0);
}

void ShowStructureGroup(bool groups, int vectors) {
  SetCtrlAttribute(pPA, PANEL_NUMgroup, Attr::Dimmed, groups ? 0 : 1);
  // Rows beyond vectors are left alone, so switching groups on does not enable GROUP cells of rows
  // that are not in use.
  DimGridColumn(GROUP, vectors, groups ? 0 : 1);
}

void ShowSplitCursor(std::uint16_t split) {
  const double x = SplitCursorLine(split);
  SetGraphCursor(pVisp, VISP_GRAPHSpectraSmall, kSplitCursor, x, 1.0);
  SetGraphCursor(pSpec, SPEC_GRAPHSpectra, kSplitCursor, x, 1.0);
  SetGraphCursor(pGraph3D, GRAPH3D_GRAPH3DSpectra, kSplitCursor, x, 1.0);
}

int CC_DROPcalcmode(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_VAL_CHANGED, CalcModeChanged);
}

int CC_DROPoutmode(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_VAL_CHANGED, OutputModeChanged);
}

int CC_DROPstructgroup(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_COMMIT, StructureGroupChanged);
}

int CC_DROPpowerMode(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_COMMIT, PowerModeChanged);
}

int CC_DROP_TrigMode(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_VAL_CHANGED, TriggerModeChanged);
}

int CC_NUMsplitCursor(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_COMMIT, SplitInputCommitted);
}

int CC_PICBTNfirToggle(int panel, int control, int event, void*, int, int) {
  return React(panel, control, event, EVENT_VAL_CHANGED, FilterToggled);
}

int CC_ParameterHelp(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) Help(panel, control);
  return 0;
}

// A new point count needs no reaction here: ReadPanelValues picks it up from the control with the
// other words.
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
  // CC_PICBTNfir3 stands here because its change triggers no action; ReadFirType still reads that
  // toggle as bit 2, which adds 4 to the filter type.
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
