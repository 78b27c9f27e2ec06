#pragma once
// The commands, each run on an open line with the sensor identified.

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"

// The parameter file a command needs, judged before the line opens, so that
// a refused one is status 7 whether a sensor answers or not: the file send
// reads, or the one get --set keeps the other set of.
Outcome CheckParameterFile(const Options& options);

Outcome IdentifyCommand(const Options& options, const Identity& identity);
Outcome GetCommand(const Options& options);
Outcome SendCommand(const Options& options);
Outcome RunCommand(const Options& options, const Identity& identity);
Outcome RecordCommand(const Options& options);
Outcome VideoCommand(const Options& options, const Identity& identity);
Outcome SpectrumCommand(const Options& options);
Outcome TeachCommand(const Options& options, const Identity& identity);
Outcome ResetCommand(const Options& options);
Outcome HwInfoCommand(const Options& options, const Identity& identity);
Outcome ServeCommand(const Options& options, const Identity& identity);
