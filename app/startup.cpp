// Start-up and shut-down of the program, and the main window's start state.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/capture_control.h"
#include "app/compare_window.h"
#include "app/connection_tab.h"
#include "app/enabling.h"
#include "app/frame_log_window.h"
#include "app/graph_pages.h"
#include "app/identification.h"
#include "app/logo.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/overlap_list.h"
#include "app/program_callbacks.h"
#include "app/reconnect.h"
#include "app/record_publishing.h"
#include "app/recorder_page.h"
#include "app/spectrum_steps.h"
#include "app/teach_from_cloud.h"
#include "app/teach_table_editor.h"
#include "app/transfer.h"
#include "app/window_cloud.h"
#include "app/window_replay.h"
#include "files/settings_cloud.h"
#include "files/settings_file.h"
#include "graphs/graph_export.h"
#include "graphs/graph_setup.h"
#include "graphs/scale_ranges.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "model/captions.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/application.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

FixedText<72> szVersion;
FixedText<72> szSoftBuildDate;
FixedText<72> szSoftName;

std::string dir_name;
std::string proj_dir;
std::string appini_pathname;
std::string rec_fname;

namespace {

constexpr int kSpectrumCursors = 10;
constexpr int kComboFrameColor = 0xE0E0E0;
// The teach grid's column of vector colours.
constexpr int kColourColumn = 9;
// Copy, Select All, Clear Selection.
constexpr std::array<int, 3> kHiddenTableMenuItems = {-2, -3, -4};

// The teach grid's start marks: row 1 (tRow 0) bold as the active row, the
// colour column in the vector colours, and none of the table's built-in
// menu items but the program's own.
void MarkTeachTable() {
  SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, 1, 1, VAL_TO_EDGE), Attr::TextBold,
                             1);
  for (int row = 1; row <= static_cast<int>(colArr.size()); ++row) {
    SetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(kColourColumn, row), Attr::TextBgColor,
                          colArr[static_cast<std::size_t>(row - 1)]);
  }
  for (const int item : kHiddenTableMenuItems) {
    HideBuiltInCtrlMenuItem(pTTAB, TTAB_TABLEteach, item);
  }
}

}  // namespace

void FetchTabPages() {
  GetPanelHandleFromTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA1, &pPara1);
  GetPanelHandleFromTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA2, &pPara2);
  GetPanelHandleFromTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_TTAB, &pTTAB);
  GetPanelHandleFromTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_REC, &pRec);
  GetPanelHandleFromTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN, &pConn);
  GetPanelHandleFromTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP, &pVisp);
  GetPanelHandleFromTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO, &pVideo);
  GetPanelHandleFromTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_SPEC, &pSpec);
  GetPanelHandleFromTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH2D, &pGraph2D);
  GetPanelHandleFromTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_GRAPH3D, &pGraph3D);
}

void InitVars() {
  CalcTwiddleTables();
  InitParameterModel();

  InitConnection();
  WatchTheLine();
  InitSensorLine();

  target = RAM;
  stop_flag = LOOP_IDLE;
  exit_flag = 0;

  InitSensorLimits();
  InitGraphScales();
  // The 3D set-up shows the graphs of its mode as the editing rules say.
  SetShowHideGraphFunction(ShowHideGraph);

  szVersion = kSoftVersion;
  szSoftBuildDate = kSoftBuildDate;
  szSoftName = kSoftName;
  SetPanelAttribute(pPA, Attr::Title, std::string(kWindowTitle));

  ShowLogo(2);

  Combo_NewComboBox(pConn, CONN_STRINGipAddress);
  Combo_SetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::FrameColor, kComboFrameColor);

  dir_name = GetProjectDir();
  appini_pathname = MakePathname(dir_name, "VELMAR-Vudad.ini");
  ReadIniFile(appini_pathname);
  SetWindowCloudSize(CloudSizeSetting());

  rec_fname = "RECORD.DAT";
  proj_dir = GetProjectDir();
  rec_fname = MakePathname(proj_dir, "RECORD.DAT");
  ResetTextBox(pRec, REC_TEXTBOXrecFile, rec_fname);
  SetCtrlVal(pRec, REC_STRINGrecDate, DateStr());

  // The spectrum's x axis until a sensor tells its pixel count.
  FillXArray(kStartPixelStep);
}

void ShowLineAndSet() {
  ShowTransportControls(comtype != COMTYPE_RS232);
  SetCtrlVal(pPA, PANEL_NUMportInfo, rs232port);
  SetCtrlVal(pPA, PANEL_STRINGhostInfo, szIPhostName.view());
  // The view of the current set, with the graph page kept in front.
  int graphPage = 0;
  GetActiveTabPage(pPA, PANEL_TABgraph, &graphPage);
  ShowHideGraph(ppset->Calc_Mode);
  SetActiveTabPage(pPA, PANEL_TABgraph, graphPage);
  DimmTableColumns(ppset->Calc_Mode, ppset->Eval_Mode, ppset->Max_Vector_No);
}

namespace {
// The window's own set-up is done (until ShutDown discards the window).
bool windowSetUp = false;
}  // namespace

void InitGUI() {
  // A successful CONNECT runs this again; what belongs to the window rather
  // than to the line (the context menus, the recorder page the operator may
  // have opened since) is set up once.
  MarkTeachTable();
  if (!windowSetUp) {
    // The recorder page starts hidden; the operator opens it (--recorder, Ctrl+R).
    ShowRecorderPage(false);
    AddRecorderPageShortcut();
    AddFrameLogShortcut();
    AddTeachTableMenuItems();
  }

  SetCtrlVal(pVisp, VISP_SWautoSpectraSmall, 1);
  SetCtrlVal(pSpec, SPEC_SWautoSpectra, 1);
  SetCtrlVal(pGraph2D, GRAPH2D_SWscale2D, 1);

  for (int cursor = 1; cursor <= kSpectrumCursors; ++cursor) {
    SetGraphCursor(pSpec, SPEC_GRAPHSpectra, cursor, 1.0, 1.0);
    SetGraphCursor(pVisp, VISP_GRAPHSpectraSmall, cursor, 1.0, 1.0);
    SetGraphCursor(pGraph3D, GRAPH3D_GRAPH3DSpectra, cursor, 1.0, 1.0);
  }
  ShowLineAndSet();

  SetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 1, 50.0, 0.0);
  SetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, 2, 50.0, 0.0);

  if (!windowSetUp) AddGraphSaveMenus();
  windowSetUp = true;
}

// The user-interface file could not be loaded: the operator is told which
// file and what to do, on standard error and in a message box.
void TellUserInterfaceFileFailure() {
  const std::string path = MakePathname(GetProjectDir(), kUirFile);
  std::int64_t size = 0;
  const std::string what = GetFileInfo(path, &size) > 0
                               ? "it is damaged or does not hold this program's panels"
                               : "it is missing";
  const std::string text = "Cannot load the user-interface file " + path + ": " + what +
                           ".\nReinstall the program, or put the " + kUirFile +
                           " of this version beside it.";
  std::fprintf(stderr, "velmar-vudad: %s\n", text.c_str());
  MessagePopup(kSoftName, text);
}

int StartUp(const ProgramOptions& options) {
  RegisterProgramCallbacks();
  // A termination request ends a message box of a failed start at once.
  DeliverCloseOnTermination(0);
  pPA = LoadPanel(0, kUirFile, PANEL);
  if (pPA < 0) {
    pPA = 0;
    TellUserInterfaceFileFailure();
    return -1;
  }
  pPO = LoadPanel(pPA, kUirFile, PANELpopup);
  if (pPO < 0) {
    DiscardPanel(pPA);
    pPA = 0;
    pPO = 0;
    TellUserInterfaceFileFailure();
    return -1;
  }
  // From here on a termination request closes the window in order, also
  // while start-up still waits for the sensor.
  DeliverCloseOnTermination(pPA);
  FetchTabPages();
  InitVars();
  if (!options.replayFile.empty()) {
    std::string error;
    if (!StartWindowReplay(options.replayFile, options.replaySpeed, error)) {
      std::fprintf(stderr, "velmar-vudad: %s\n", error.c_str());
      MessagePopup(kSoftName, error);
      DiscardPanel(pPA);
      pPA = 0;
      pPO = 0;
      return -1;
    }
    SetPanelAttribute(pPA, Attr::Title, ReplayWindowTitle(kWindowTitle));
  }

  // The window comes first: a sensor that is slow to answer, or an address
  // that never does, must not keep it hidden. Clicks meanwhile wait for the
  // line as they do during CONNECT.
  InitGUI();
  if (options.showRecorder) ShowRecorderPage(true);
  DisplayPanel(pPA);
  SetActivePanel(pPA);
  ProcessPendingEvents();
  {
    const LineHold starting;
    if (WindowReplaying()) {
      IdentifyRecordedSensor();
    } else {
      OpenAndIdentify();
    }
  }

  ShowLineAndSet();
  StartOverlapWatch();
  // The identification brings the parameter page to the front; the page
  // asked for on the command line comes before it.
  if (options.showRecorder) ShowRecorderPage(true);
  SetActiveCtrl(pPA, PANEL_BTNStop);
  return 0;
}

void ShutDown() {
  windowSetUp = false;
  EndReconnecting();
  DiscardOperations();
  DiscardFrameLog();
  DiscardCompare();
  StopOverlapWatch();
  DiscardTeachFromCloud();
  DiscardWindowCloud();
  DiscardCaptures();
  StopRecordPublishing();
  if (tcp_con > 0) DisconnectFromTCPServer(tcp_hconversation);
  if (rs232_con > 0) CloseCom(rs232port);
  // The port number may have been edited since the port was opened.
  CloseAllComPorts();
  EndWindowReplay();
  tcp_con = 0;
  rs232_con = 0;
  if (pPA > 0) {
    Combo_DiscardComboBox(pConn, CONN_STRINGipAddress);
    DiscardPanel(pPA);  // its child pPO goes with it
  }
  pPA = 0;
  pPO = 0;
}

int WinMain(const ProgramOptions& options) {
  // Without a display the platform would abort the process with a message of
  // its own: say what is missing and end as any failed start does.
  if (!UserInterfaceAvailable()) {
    std::fputs("velmar-vudad: no display (DISPLAY or WAYLAND_DISPLAY is not set)\n", stderr);
    return -1;
  }
  const UserInterfaceSession session("velmar-vudad");
  if (StartUp(options) < 0) return -1;
  RunUserInterface();
  ShutDown();
  return 0;
}
