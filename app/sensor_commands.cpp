/*
 * Each command asks the audit trail for permission, carries out the exchange, logs the result
 * whether it succeeded or not, and then shows the answer's text and turns it into a return code.
 */
#include "app/sensor_commands.h"

#include "app/audit_notice.h"
#include "files/audit_trail.h"
#include "link/status_text.h"

namespace {

// The answer's text on the status line; 1 or -1.
template <class T>
int Show(const Answer<T>& answer) {
  szStatus = answer.text;
  ShowStatus();
  return answer ? 1 : -1;
}

int WriteVideoThresholdTo(Memory to, std::uint16_t value) {
  if (!AuditAllowsChange("VTHD")) return -1;
  const auto written = WriteVideoThreshold(to, value);
  TellAudit(LogVideoThreshold(IdentifiedSensor(), to, value, written));
  return Show(written);
}

}  // namespace

int PushRESET(std::uint16_t code, std::uint16_t set) {
  // A code that sends nothing changes nothing, so it needs no permission.
  if (ResetOrderOf(code, set).sent && !AuditAllowsChange("RESET")) return -1;
  const auto reset = ResetStoredSpectra(code, set);
  TellAudit(LogReset(IdentifiedSensor(), code, set, reset));
  const int r = Show(reset);
  // An answer without a failure counts as 1 in Show, so a reset that sent nothing is turned into 0
  // here.
  return reset && !reset.value.sent ? 0 : r;
}

int WriteVideoDataToRAM(std::uint16_t value) {
  return WriteVideoThresholdTo(Memory::Ram, value);
}

int WriteVideoDataToEE(std::uint16_t value) {
  return WriteVideoThresholdTo(Memory::Eeprom, value);
}
