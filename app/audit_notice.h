#pragma once
// The audit log as the window tells about it: a log that cannot be written
// goes to the connection log and the status line, and where the settings
// require the log, the change is not carried out.

#include <string>
#include <string_view>

// Before a change named what ("SEND", "TEACH", ...): true when it may go on.
// A log that cannot be written is told either way; false (the change
// refused, the status line saying so) only where the settings require it.
bool AuditAllowsChange(std::string_view what);

// After a change: told, what a Log... call returned, is told when not empty.
void TellAudit(const std::string& told);
