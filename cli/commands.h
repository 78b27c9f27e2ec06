#pragma once
// The commands, each run on an open line with the sensor identified.

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"

// The parameter file a command needs, judged before the line opens, so that
// a refused one is status 7 whether a sensor answers or not: the file send
// reads, or the one get --set keeps the other set of.
Outcome CheckParameterFile(const Options& options);
// The same for the backup restore writes and the golden file watch compares with.
Outcome CheckRestoreFile(const Options& options);
Outcome CheckGoldenFile(const Options& options);
// The parameter files a diff compares, judged likewise.
Outcome CheckDiffFiles(const Options& options);

Outcome IdentifyCommand(const Options& options, const Identity& identity);
Outcome GetCommand(const Options& options, const Identity& identity);
Outcome SendCommand(const Options& options, const Identity& identity);
Outcome RunCommand(const Options& options, const Identity& identity);
Outcome RecordCommand(const Options& options);
Outcome VideoCommand(const Options& options, const Identity& identity);
Outcome SpectrumCommand(const Options& options);
Outcome TeachCommand(const Options& options, const Identity& identity);
Outcome ResetCommand(const Options& options, const Identity& identity);
Outcome HwInfoCommand(const Options& options, const Identity& identity);
Outcome BackupCommand(const Options& options, const Identity& identity);
Outcome RestoreCommand(const Options& options, const Identity& identity);
Outcome WatchCommand(const Options& options, const Identity& identity);

// backup --sensors: each sensor of the file backed up by a run of this
// program of its own, some at a time, without a line of its own.
Outcome BackupSensorsCommand(const Options& options);
// identity is nullptr when neither side is the sensor (DiffNeedsSensor).
Outcome DiffCommand(const Options& options, const Identity* identity);
bool DiffNeedsSensor(const Options& options);
// audit verify and show: the audit log, without the sensor.
Outcome AuditCommand(const Options& options);
Outcome ServeCommand(const Options& options, const Identity& identity);
// what-if and teach-assist: a recording against a teach table, without the sensor.
Outcome WhatIfCommand(const Options& options);
Outcome TeachAssistCommand(const Options& options);
