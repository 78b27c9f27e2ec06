// Sensor operations locked or unlocked by identification and by the
// connection tab.

#include "app/enabling.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "app/teach_grid.h"

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The occasions that lock a button.
enum LockedBy : unsigned {
  kRefusedSensor = 1U,  // no sensor the program drives is identified on the line
  kNoConnection = 2U,   // the line is closed
  kLoopRuns = 4U,       // RUN or VIDEO holds the line
  kRecording = 8U,      // the recorder holds the line
};

constexpr unsigned kNoSensor = kRefusedSensor | kNoConnection;

// A button addressed through the global that holds its page's handle: the
// handles are known only once the panels are loaded.
struct SensorButton {
  const int* panel;
  int control;
  unsigned lockedBy;
};

constexpr std::array<SensorButton, 11> kSensorButtons = {{
    {&pPA, PANEL_BTNRun, kNoSensor},
    {&pPA, PANEL_BTNVideo, kNoSensor | kLoopRuns | kRecording},
    {&pPA, PANEL_BTNStop, kNoConnection},
    {&pPA, PANEL_ButtonReset, kNoSensor},
    {&pPA, PANEL_BTNSend, kNoSensor},
    {&pPA, PANEL_BTNGet, kNoSensor | kLoopRuns},
    {&pConn, CONN_CBTNAcceptComSetting, kNoSensor},
    {&pConn, CONN_CBTNChangeBaudRate, kNoSensor},
    {&pConn, CONN_CBTNGenerateHardwareInfo, kRefusedSensor},
    {&pTTAB, TTAB_ButtonTeach, kNoSensor},
    {&pRec, REC_CBTNStartRecord, kNoSensor | kRecording},
}};

// The occasions that hold now, for the window they were taken on: a window
// loaded anew starts with its buttons as its file gives them, none locked.
struct HeldLocks {
  int window = 0;
  unsigned occasions = 0;
};
HeldLocks held;

// Takes or lifts one occasion. A button it concerns is usable again only
// once no other occasion locks it: a loop that ends gives VIDEO and GET back
// only where there is an identified sensor to use them on.
void DimButtonsLockedBy(LockedBy occasion, int dimmed) {
  if (held.window != pPA) held = {pPA, 0};
  held.occasions = dimmed != 0 ? (held.occasions | occasion) : (held.occasions & ~occasion);
  for (const SensorButton& b : kSensorButtons) {
    if ((b.lockedBy & occasion) == 0) continue;
    SetCtrlAttribute(*b.panel, b.control, Attr::Dimmed, (b.lockedBy & held.occasions) != 0 ? 1 : 0);
  }
}

// Teach-grid columns as bits: bit c - 1 stands for column c.
constexpr unsigned Columns(std::initializer_list<TeachWord> words) {
  unsigned bits = 0;
  for (const TeachWord w : words) bits |= 1U << static_cast<unsigned>(w);
  return bits;
}

// What a calculation mode leaves unused in the rows in use, and whether it
// compares the exposure time (the 2D view's exposure graph).
struct CalcModeColumns {
  unsigned dimmed;
  bool exposureGraph;
};

constexpr std::array<CalcModeColumns, 14> kCalcModeColumns = {{
    {Columns({AMPL, AREA, VLEN, EXPT, EXPT_TOL, GROUP}), false},  // 0 FREQ
    {Columns({FREQ, AREA, VLEN, EXPT, EXPT_TOL, GROUP}), false},  // 1 AMPL
    {Columns({FREQ, AMPL, VLEN, EXPT, EXPT_TOL, GROUP}), false},  // 2 AREA
    {Columns({FREQ, AMPL, AREA, EXPT, EXPT_TOL, GROUP}), false},  // 3 VLEN
    {Columns({AREA, VLEN, GROUP}), true},                         // 4 FREQ/AMPL (2D) + EXPT
    {Columns({AMPL, VLEN, GROUP}), true},                         // 5 FREQ/AREA (2D) + EXPT
    {Columns({AMPL, AREA, GROUP}), true},                         // 6 FREQ/VLEN (2D) + EXPT
    {Columns({FREQ, AREA, GROUP}), true},                         // 7 VLEN/AMPL (2D) + EXPT
    {Columns({FREQ, AMPL, GROUP}), true},                         // 8 VLEN/AREA + EXPT
    {Columns({VLEN, EXPT, EXPT_TOL, GROUP}), false},              // 9 FREQ/AREA/AMPL (3D)
    {Columns({AREA, EXPT, EXPT_TOL, GROUP}), false},              // 10 FREQ/VLEN/AMPL (3D)
    {Columns({FREQ, AREA, EXPT_TOL, GROUP}), false},              // 11 VLEN/AMPL/EXPT (3D)
    {Columns({FREQ, AMPL, EXPT_TOL, GROUP}), false},              // 12 VLEN/AREA/EXPT (3D)
    {Columns({FREQ, EXPT, EXPT_TOL, GROUP}), false},              // 13 VLEN/AREA/AMPL (3D)
}};

constexpr std::uint16_t kEvalMinDist = 2;

}  // namespace

void DimmTableColumns(std::uint16_t calcMode, std::uint16_t evalMode, std::uint16_t vectors) {
  const int rows = std::min<int>(vectors, kGridRows);
  DimGridRows(1, kGridRows, kGridWordColumns, 1);
  DimGridRows(1, rows, kGridWordColumns, 0);
  // A mode without columns of its own leaves every column and the graph as they are.
  if (calcMode < kCalcModeColumns.size()) {
    const CalcModeColumns& mode = kCalcModeColumns[calcMode];
    for (std::size_t w = 0; w < TROW_WORDS; ++w) {
      if ((mode.dimmed & (1U << w)) != 0) DimGridColumn(static_cast<TeachWord>(w), rows, 1);
    }
    SetCtrlAttribute(pGraph2D, GRAPH2D_GRAPH2Dexpt, Attr::Dimmed, mode.exposureGraph ? 0 : 1);
  }
  DimGridColumn(TOL, rows, evalMode == kEvalMinDist ? 1 : 0);
  // The structure group as the panels show it: the current set's, or the
  // operator's choice not yet sent.
  if (CtrlValue<int>(pPara1, PARA1_DROPstructgroup) == 1) DimGridColumn(GROUP, rows, 0);
}

void DimmButtons(std::uint16_t state) {
  // Unlocked (0) or locked (1 and above): the texts' colour and the buttons.
  struct LockState {
    int textColour;
    int dimmed;
  };
  constexpr std::array<LockState, 2> kLockStates = {{{VAL_BLACK, 0}, {VAL_RED, 1}}};
  const LockState& lock = kLockStates[state >= 1 ? 1 : 0];
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, lock.textColour);
  SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, lock.textColour);
  DimButtonsLockedBy(kRefusedSensor, lock.dimmed);
}

void DimmConnectionButtons(int dimmed) {
  DimButtonsLockedBy(kNoConnection, dimmed);
}

void DimmLoopButtons(int dimmed) {
  DimButtonsLockedBy(kLoopRuns, dimmed);
}

void DimmRecorderButtons(int dimmed) {
  DimButtonsLockedBy(kRecording, dimmed);
}
