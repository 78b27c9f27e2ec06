/*
 * Declares one function per command: each reads the options through a const reference and hands
 * its result back to the caller as an Outcome.
 */
#pragma once
// The commands, each run on an open line with the sensor identified.

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"

Outcome IdentifyCommand(const Options& options, const Identity& identity);
// Without an Identity parameter, this command cannot receive the identification result from its
// caller.
Outcome GetCommand(const Options& options);
Outcome SendCommand(const Options& options);
Outcome RunCommand(const Options& options, const Identity& identity);
Outcome RecordCommand(const Options& options);
Outcome VideoCommand(const Options& options, const Identity& identity);
Outcome SpectrumCommand(const Options& options);
Outcome TeachCommand(const Options& options, const Identity& identity);
Outcome ResetCommand(const Options& options);
Outcome HwInfoCommand(const Options& options, const Identity& identity);
