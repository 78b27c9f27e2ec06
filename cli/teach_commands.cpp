// teach and reset: what the sensor learns and the spectra it keeps.

#include <array>
#include <string>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "sensor/commands.h"

namespace {

constexpr std::array<const char*, TROW_WORDS> kWordNames = {"FREQ", "AMPL", "AREA",     "VLEN",
                                                            "EXPT", "TOL",  "EXPT-TOL", "GROUP"};

}  // namespace

Outcome TeachCommand(const Options& options, const Identity& identity) {
  const std::uint16_t set = options.set.value_or(0);
  const auto taught = Teach(options.row, set, identity.limits.maxVect);
  if (!taught) {
    return SensorFailure(
        "teaching row " + std::to_string(options.row) + " of SET" + std::to_string(set), taught);
  }
  std::string line =
      "row " + std::to_string(taught.value.row) + " of SET" + std::to_string(set) + ":";
  for (std::size_t i = 0; i < TROW_WORDS; ++i) {
    line += std::string(" ") + kWordNames[i] + " " + std::to_string(taught.value.words[i]);
  }
  return OutputOutcome(WriteOutput(line + "\n"));
}

Outcome ResetCommand(const Options& options) {
  const std::uint16_t set = options.set.value_or(0);
  const auto reset = ResetStoredSpectra(options.code, set);
  if (!reset) return SensorFailure("resetting stored spectra", reset);
  // The window's own words for what was done; the options let through only
  // codes that send something for this set.
  return OutputOutcome(WriteOutput(reset.text + "\n"));
}
