/*
 * Joins callback names to functions and gives the sensor line its way of waiting.
 * RegisterProgramCallbacks hands tables of name and function pairs to RegisterCallbacks, lets the
 * parameter, teach-table and replay code add their own, and then sets the fallback callback, the
 * status display, the line wait and the operation queue. No state is kept here.
 * UseWindowEventsForLineWait stands apart, so the wait can be installed without binding a
 * callback.
 */
#include "app/program_callbacks.h"

#include "app/capture_control.h"
#include "app/cloud_panel.h"
#include "app/cloud_records.h"
#include "app/compare_window.h"
#include "app/connection_tab.h"
#include "app/frame_log_window.h"
#include "app/hardware_info.h"
#include "app/help_popup.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/parameter_rules.h"
#include "app/reconnect.h"
#include "app/recorder.h"
#include "app/run_loop.h"
#include "app/status_line.h"
#include "app/teach_from_cloud.h"
#include "app/teach_table_editor.h"
#include "app/transfer.h"
#include "app/video_loop.h"
#include "app/window_cloud.h"
#include "app/window_replay.h"
#include "link/line_wait.h"
#include "link/status_text.h"
#include "ui/events.h"

void RegisterProgramCallbacks() {
  // The compiler checks that the function in a pair exists, but not that the string matches the
  // user-interface file, so a rename has to change both halves and that file together.
  RegisterCallbacks({
      {"CC_PANEL", CC_PANEL},
      {"CC_PANELpopup", CC_PANELpopup},
      {"CC_TABmain", CC_TABmain},
      {"CC_GRAPHVideo", CC_GRAPHVideo},
      {"CC_GRAPHSpectraSmall", CC_GRAPHSpectraSmall},
      {"CC_GRAPHSpectra", CC_GRAPHSpectra},
      {"CC_SWscale2D", CC_SWscale2D},
  });
  RegisterCallbacks({
      {"CC_DROPComType", CC_DROPComType},
      {"CC_DROPBaudRate", CC_DROPBaudRate},
      {"CC_NUMrs232comport", CC_NUMrs232comport},
      {"CC_CBTNTryToConnect", CC_CBTNTryToConnect},
      {"CC_CBTNDisconnect", CC_CBTNDisconnect},
      {"CC_CBTNAcceptComSetting", CC_CBTNAcceptComSetting},
      {"CC_CBTNChangeBaudRate", CC_CBTNChangeBaudRate},
      {"CC_STRINGipAddress", CC_STRINGipAddress},
      {"CC_EDITIpAdress", CC_EDITIpAdress},
      {"CBF_StringPortNumber", CBF_StringPortNumber},
      {"CC_CHECKreconnect", CC_CHECKreconnect},
  });
  RegisterCallbacks({
      {"CC_CBTNFrameLog", CC_CBTNFrameLog},
      {"CC_PANELframeLog", CC_PANELframeLog},
      {"CC_LISTframes", CC_LISTframes},
      {"CC_BTNlogPause", CC_BTNlogPause},
      {"CC_BTNlogClear", CC_BTNlogClear},
      {"CC_BTNlogSave", CC_BTNlogSave},
      {"CC_BTNlogCapture", CC_BTNlogCapture},
  });
  RegisterCallbacks({
      {"CC_CBTNCompare", CC_CBTNCompare},
      {"CC_PANELcompare", CC_PANELcompare},
      {"CC_BTNcompareRead", CC_BTNcompareRead},
      {"CC_BTNcompareFile", CC_BTNcompareFile},
      {"CC_CHECKcompareOnly", CC_CHECKcompareOnly},
      {"CC_SWcloud", CC_SWcloud},
      {"CC_PANELcloud", CC_PANELcloud},
      {"CC_NUMcloudSize", CC_NUMcloudSize},
      {"CC_BTNcloudOpen", CC_BTNcloudOpen},
      {"CC_BTNcloudClear", CC_BTNcloudClear},
  });
  RegisterCallbacks({
      {"CC_BTNteachFromCloud", CC_BTNteachFromCloud},
      {"CC_PANELproposal", CC_PANELproposal},
      {"CC_NUMproposalSeconds", CC_NUMproposalSeconds},
      {"CC_NUMproposalCoverage", CC_NUMproposalCoverage},
      {"CC_BTNproposalTake", CC_BTNproposalTake},
      {"CC_BTNproposalCancel", CC_BTNproposalCancel},
      {"CC_BTNproposalAgain", CC_BTNproposalAgain},
  });
  RegisterCallbacks({
      {"CC_BTNGet", CC_BTNGet},
      {"CC_BTNSend", CC_BTNSend},
      {"CC_RBTRam", CC_RBTRam},
      {"CC_RBTEeprom", CC_RBTEeprom},
      {"CC_RBTFile", CC_RBTFile},
      {"CC_BINSWpset", CC_BINSWpset},
      {"CC_BTNVideo", CC_BTNVideo},
      {"CC_CBTNGenerateHardwareInfo", CC_CBTNGenerateHardwareInfo},
  });
  // Automatic reconnecting resumes a loop by delivering a left click and a commit to the RUN or
  // VIDEO button, so the callbacks of these buttons have to work for delivered events as well as
  // for real clicks.
  RegisterCallbacks({
      {"CC_BTNRun", CC_BTNRun},
      {"CC_BTNStop", CC_BTNStop},
      {"CC_ButtonReset", CC_ButtonReset},
  });
  // CC_DROPrs232mode returns 0 for every event, because SEND reads the mode from its control.
  RegisterCallbacks({
      {"CC_CBTNStartRecord", CC_CBTNStartRecord},
      {"CC_PICBTNStopRecord", CC_PICBTNStopRecord},
      {"CC_PICBTNrecfile", CC_PICBTNrecfile},
      {"CC_NUMsample", CC_NUMsample},
      {"CC_NUMinctime", CC_NUMinctime},
      {"CC_DROPrs232mode", CC_DROPrs232mode},
  });
  RegisterParameterCallbacks();
  RegisterTeachTableCallbacks();
  RegisterReplayGuards();
  // Controls whose own callbacks are still to come explain themselves at least.
  SetFallbackCallback(CC_HelpOnly);
  // Sensor commands show their outcome on the status line; commands clicked
  // while the line is held start when it is free.
  SetStatusDisplay(ShowStatusLine);
  UseWindowEventsForLineWait();
  InitOperationQueue();
}

void UseWindowEventsForLineWait() {
  // The three functions go in by position: the wait first, then the pair that adds and removes a
  // wake descriptor. Since events run during the wait, a callback can change program state in the
  // middle of an exchange; code that awaits a reply must check its state again afterwards, as the
  // reconnect try does.
  SetLineWait({WaitForSystemEvents, RegisterWakeFd, UnregisterWakeFd});
}
