#pragma once
// The frame log window: every frame sent to and received from the sensor,
// with its checks, the outcome of its exchange and the round-trip time, and
// its bytes in hex for the frame picked. Opened from the connection page or
// with the keys below; it watches the line only while open and not paused,
// and keeps the last FrameLog::kCapacity frames.

#include <string_view>

#include "link/frame_log.h"

// The keys that open the log from the main window, and close it from the log.
inline constexpr std::string_view kFrameLogKeys = "Ctrl+L";

// Shows the window in front (loading it the first time) and, unless it is
// paused, starts watching the line. The frames kept before stay.
void OpenFrameLog();
// Stops watching the line and hides the window; the frames kept stay.
void CloseFrameLog();
bool FrameLogOpen();

// Binds kFrameLogKeys on the main window.
void AddFrameLogShortcut();

// At shut-down: the window goes and the line is no longer watched.
void DiscardFrameLog();

// The window's panel handle (0 before it was first opened) and the log it
// shows (nullptr before then).
int FrameLogPanel();
const FrameLog* ShownFrameLog();

// Shows what the log holds now; the window does so on its own a moment after
// frames came.
void RefreshFrameLog();

int CC_CBTNFrameLog(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_PANELframeLog(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_LISTframes(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_BTNlogPause(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNlogClear(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNlogSave(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
