#pragma once
// --replay FILE: a capture played back instead of a sensor. Every command
// that only reads runs on it as on the sensor the capture was made with; the
// ones that would change the sensor are refused before anything starts.

#include "cli/exit_status.h"
#include "cli/options.h"

// ReplayRefused for send, teach and reset during a replay, saying why; Done otherwise.
Outcome RefuseChangesDuringReplay(const Options& options);

// Reads the capture and makes it the line. FileError when it cannot be read
// (or holds no frames); a capture cut short plays up to its last whole frame.
Outcome OpenReplay(const LineChoice& choice);
// Ends the replay: the line is no longer the capture.
void CloseReplay();
// True while a replay is the line and has not been closed.
bool ReplayOpen();
