// teach and reset: what the sensor learns and the spectra it keeps.

#include <array>
#include <string>

#include "cli/audit.h"
#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "files/audit_trail.h"
#include "sensor/commands.h"

namespace {

// In the order of the taught row's words, since TeachCommand pairs name and word by index. A name
// too few would still compile and leave a null pointer for that loop to append.
constexpr std::array<const char*, TROW_WORDS> kWordNames = {"FREQ", "AMPL", "AREA",     "VLEN",
                                                            "EXPT", "TOL",  "EXPT-TOL", "GROUP"};

}  // namespace

Outcome TeachCommand(const Options& options, const Identity& identity) {
  const std::uint16_t set = options.set.value_or(0);
  const std::uint16_t maxVect = identity.limits.maxVect;
  // Must come before Teach: the audit entry sets the row's earlier state beside the result.
  const auto before = ReadBeforeTeach(options.row, set, maxVect);
  const auto taught = Teach(options.row, set, maxVect);
  // Logged before the result is judged, so a failed teach reaches the audit log as well.
  const Outcome logged =
      AuditLogged(LogTeach(AuditSensorOf(identity), options.row, set, before, taught, maxVect));
  if (!taught) {
    return SensorFailure(
        "teaching row " + std::to_string(options.row) + " of SET" + std::to_string(set), taught);
  }
  std::string line =
      "row " + std::to_string(taught.value.row) + " of SET" + std::to_string(set) + ":";
  for (std::size_t i = 0; i < TROW_WORDS; ++i) {
    line += std::string(" ") + kWordNames[i] + " " + std::to_string(taught.value.words[i]);
  }
  // By now the row is taught. If logging failed, the command ends with that failure and the row's
  // words are not printed.
  if (logged.status != ExitStatus::Done) return logged;
  return OutputOutcome(WriteOutput(line + "\n"));
}

Outcome ResetCommand(const Options& options, const Identity& identity) {
  const std::uint16_t set = options.set.value_or(0);
  const auto reset = ResetStoredSpectra(options.code, set);
  // As in TeachCommand, the log gets the result either way, and a sensor failure is reported ahead
  // of a logging failure.
  const Outcome logged = AuditLogged(LogReset(AuditSensorOf(identity), options.code, set, reset));
  if (!reset) return SensorFailure("resetting stored spectra", reset);
  if (logged.status != ExitStatus::Done) return logged;
  // The window's own words for what was done; the options let through only
  // codes that send something for this set.
  return OutputOutcome(WriteOutput(reset.text + "\n"));
}
