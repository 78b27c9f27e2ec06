/*
 * Passes audit-log trouble on to the connection log, both before a change and after it.
 */
#include "app/audit_notice.h"

#include "app/status_line.h"
#include "files/audit_trail.h"
#include "link/status_text.h"

bool AuditAllowsChange(std::string_view what) {
  const AuditGate gate = CheckAuditLog();
  // An empty told settles it: the change goes on and allowed is not looked at.
  if (gate.told.empty()) return true;
  AppendConnLog(gate.told);
  if (gate.allowed) return true;
  szStatus = std::string(what) + " not carried out: audit log not writable!";
  ShowStatusLine(szStatus.view());
  return false;
}

void TellAudit(const std::string& told) {
  if (told.empty()) return;
  AppendConnLog(told + "; this change is not in the audit log");
}
