// Callbacks of the main panel, the help popup, the main tab control and the
// spectrum-graph cursor coupling.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/connection_tab.h"
#include "app/main_window.h"
#include "graphs/teach_vector_plots.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/rs232.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kSplitCursor = 11;

// The split frequency as the parameter holds it: truncated to an unsigned
// integer and cut to 16 bits. A cursor left of zero counts as 0.
std::uint16_t SplitFrequencyOf(double x) {
  if (!(x >= 0.0)) return 0;
  return static_cast<std::uint16_t>(std::fmod(std::trunc(x), 65536.0));
}

// The operator moved a cursor on one spectrum graph: the other graph follows
// and the split frequency takes the new position.
void CoupleSplitCursor(int fromPanel, int fromGraph, int toPanel, int toGraph) {
  double x = 0.0;
  double y = 0.0;
  if (GetGraphCursor(fromPanel, fromGraph, kSplitCursor, &x, &y) < 0) return;
  SetGraphCursor(toPanel, toGraph, kSplitCursor, x, y);
  SetCtrlVal(pPara2, PARA2_NUMsplitfreq, SplitFrequencyOf(x));
}

}  // namespace

int CC_PANEL(int panel, int, int event, void*, int, int) {
  switch (event) {
    case EVENT_CLOSE:
      StopLoops();
      exit_flag = 1;
      // The window goes now: a failed save is also told on standard error.
      if (const std::string failure = SaveSettings(); !failure.empty()) {
        std::fprintf(stderr, "velmar-vudad: %s\n", failure.c_str());
      }
      if (comtype == COMTYPE_RS232 && rs232_con > 0) {
        if (GetOutQLen(rs232port) > 0) FlushOutQ(rs232port);
        if (GetInQLen(rs232port) > 0) FlushInQ(rs232port);
      }
      QuitUserInterface(0);
      break;
    case EVENT_RIGHT_DOUBLE_CLICK:
      SetPanelSize(panel, kMainPanelHeight, kMainPanelWidth);
      SetPanelPos(panel, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
      break;
    default:
      break;
  }
  return 0;
}

int CC_PANELpopup(int panel, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK || event == EVENT_LOST_FOCUS) {
    HidePanel(panel);
  }
  return 0;
}

int CC_TABmain(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) {
    MessagePopup("INFO!", "TabInfoMain");
  } else if (event == EVENT_ACTIVE_TAB_CHANGE) {
    // The new page is read, and nothing is done with it.
    int page = 0;
    int pagePanel = 0;
    GetActiveTabPage(panel, control, &page);
    GetPanelHandleFromTabPage(panel, control, page, &pagePanel);
  }
  return 0;
}

int CC_GRAPHVideo(int, int, int, void*, int, int) {
  return 0;
}

int CC_GRAPHSpectraSmall(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) {
    CoupleSplitCursor(pVisp, VISP_GRAPHSpectraSmall, pSpec, SPEC_GRAPHSpectra);
  }
  return 0;
}

int CC_GRAPHSpectra(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) {
    CoupleSplitCursor(pSpec, SPEC_GRAPHSpectra, pVisp, VISP_GRAPHSpectraSmall);
  }
  return 0;
}

// The operator chose between the teach vectors' ranges and the full ranges:
// the 2D view follows at once instead of at the next record.
int CC_SWscale2D(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) RescaleGraph2D();
  return 0;
}
