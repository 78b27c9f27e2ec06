#pragma once
// The main window: program identity, paths, and the start-up and shut-down
// of the program.

#include <string>

#include "app/program_options.h"
#include "common/fixed_text.h"
#include "common/program_identity.h"
#include "ui/panel_handles.h"

// Program identity (common/program_identity.h): what start-up puts into the
// three texts below, and what the hardware-info file names the program by.
extern FixedText<72> szVersion;
extern FixedText<72> szSoftBuildDate;
extern FixedText<72> szSoftName;

// The program's directory and the files kept there; full paths of any length.
extern std::string dir_name;
extern std::string proj_dir;
extern std::string appini_pathname;
extern std::string rec_fname;

inline constexpr const char* kUirFile = "VELMAR-ScopeV20.uir";
inline constexpr const char* kWindowTitle = "VELMAR-Series CONTROL-PANEL";
inline constexpr int kMainPanelHeight = 548;
inline constexpr int kMainPanelWidth = 820;

// The whole program: start-up, event loop, shut-down. 0 after a normal end,
// -1 when the user-interface file or one of its panels cannot be loaded.
int WinMain(const ProgramOptions& options = {});

// The steps of WinMain, for tests that drive the program without its loop.
// StartUp loads the panels, sets the globals, connects and shows the window
// (0, or -1 as WinMain); ShutDown closes the transport and discards the panels.
int StartUp(const ProgramOptions& options = {});
void ShutDown();

void InitVars();
// Fetches the handles of the tab pages of pPA into pPara1 ... pGraph3D.
void FetchTabPages();
void InitGUI();
// The part of InitGUI that follows the line and the current set: the
// transport's controls, the view of the set's calculation mode, the grid.
void ShowLineAndSet();

// Callbacks of the main panel, the help popup, the main tab control and the graphs.
int CC_PANEL(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int CC_PANELpopup(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_TABmain(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_GRAPHVideo(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_GRAPHSpectraSmall(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int CC_GRAPHSpectra(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_SWscale2D(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
