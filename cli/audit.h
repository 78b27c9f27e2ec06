#pragma once
// The audit log as the command line keeps it: where it is (--audit FILE, the
// settings file's [AUDIT] section, the user's data folder), the check before
// a command changes the sensor, and what a line that could not be written
// makes of the command's end.

#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"

// Names the program in the lines and takes the log's place and the rule
// for a log that cannot be written from the options and the settings file.
void UseAuditSettings(const Options& options);

// Whether the command changes what the sensor keeps (send, teach, reset, restore).
bool ChangesTheSensor(Command command);

// Before a change: Done, or AuditNotWritten when the log cannot be written
// and the settings require it. A log that cannot be written is told either way.
Outcome CheckAuditBeforeChange();

// After a change, told being what a Log... call returned: Done when the line
// was written; otherwise told on standard error, and AuditNotWritten when
// the settings require the log.
Outcome AuditLogged(const std::string& told);
