#pragma once
// velmar-vudad --replay FILE: the window on a capture instead of a sensor.
// Identification, the sets, RUN, VIDEO and the recorder show what the sensor
// showed then; what would change the sensor is refused (the replay answers
// no such order, and says why).

#include <string>

// Reads the capture and makes it the line; false with the reason when it
// cannot be played. speed: 1 as recorded, 0 as fast as the window asks.
bool StartWindowReplay(const std::string& file, double speed, std::string& error);
// Ends the replay: the line is the one comtype names again.
void EndWindowReplay();
// True while the window plays a recording.
bool WindowReplaying();

// The window's title while it plays one: "... - REPLAY of run.pcapng (no sensor)".
std::string ReplayWindowTitle(const std::string& title);
// What the status line leads with while a recording plays, and once it has
// played to its end.
inline constexpr const char* kReplayStatusPrefix = "REPLAY: ";
inline constexpr const char* kReplayEndedPrefix = "REPLAY ENDED: ";
// The one of them that holds now.
const char* ReplayStatusPrefix();

// Binds the window's controls that would change the sensor (SEND, TEACH,
// RESET, the baud-rate change) or leave the recording for a sensor (CONNECT)
// to guards: while a recording plays, a click on one does nothing but say
// why; otherwise it does what it always did. After the program's callbacks.
void RegisterReplayGuards();

// Identifies the sensor of the recording as CONNECT does a sensor: 1 when
// the window takes it, else 0 (the status line says why).
int IdentifyRecordedSensor();
