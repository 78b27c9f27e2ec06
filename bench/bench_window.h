#pragma once
// What the benchmarks that drive the program share: Qt's platform chosen,
// and its window loaded and shown as start-up loads it, the callbacks bound,
// the parameter model and the sensor limits at their start values.

#include <cstdlib>

#include "app/main_window.h"
#include "app/program_callbacks.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

// Qt's offscreen platform unless QT_QPA_PLATFORM names another; before the
// QApplication is made.
inline void PreferOffscreen() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The window shown and the line's loops idle; false when the user-interface
// file or one of its panels cannot be loaded.
inline bool OpenProgramWindow() {
  RegisterProgramCallbacks();
  pPA = LoadPanel(0, kUirFile, PANEL);
  pPO = LoadPanel(pPA, kUirFile, PANELpopup);
  if (pPA < 0 || pPO < 0) return false;
  FetchTabPages();
  InitParameterModel();
  InitSensorLimits();
  SetPanelSize(pPA, kMainPanelHeight, kMainPanelWidth);
  DisplayPanel(pPA);
  stop_flag = LOOP_IDLE;
  return true;
}
