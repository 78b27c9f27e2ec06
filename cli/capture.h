#pragma once
// --capture FILE: every frame on the line, for the whole command, into a
// capture file, with the sensor's identity once identification has read it.

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"

// Starts the capture the options ask for, on the line just opened; nothing
// without --capture. FileError when the file cannot be made.
Outcome StartCapture(const Options& options);
// The identity into the capture, when one runs.
void NoteCapturedIdentity(const Identity& identity);
// Ends the capture: what is queued is written and the file closed. A command
// that did its work but whose capture misses frames ends with FileError.
Outcome EndCapture(Outcome outcome);
