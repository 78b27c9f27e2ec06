#pragma once
// run --reconnect: after the line to the sensor was lost, the command line
// gets its sensor back by itself as the window does, with the same pauses
// (1, 2, 4, 8, 16, then every 30 s), each try opening the line the options
// name and identifying the sensor anew. The run goes on only with the sensor
// it was started on (the same serial number). Every step is one line on
// standard error.

#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "link/identification.h"

// `lost`: the hardware record of the sensor the run was started on; `why`:
// what lost the line, told first. Empty once that sensor is back on an open
// line; else how the run ends: Done on Ctrl-C or SIGTERM, or when the clock
// (Timer) reaches `until`; Refused when another sensor answers, or one this
// program does not take.
std::optional<Outcome> Reconnect(const Options& options, const HardwareInfo& lost,
                                 const std::string& why, std::optional<double> until);
