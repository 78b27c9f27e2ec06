// identify: what the identification found, as text or one JSON object.

#include <string>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/output_format.h"
#include "cli/standard_output.h"
#include "sensor/serial_number.h"

namespace {

// An identity may carry no family: the pointer is then null and the result is an empty string, so
// both output forms keep their family entry, with nothing in it.
std::string Family(const Identity& identity) {
  return identity.family != nullptr ? std::string(identity.family->name) : std::string();
}

// Becomes the nested "limits" object of the identity. The braces in std::int64_t{...} refuse a
// narrowing conversion at compile time, so a limit changed to a type that does not fit stops the
// build instead of being cut.
JsonObject LimitsJson(const HardwareLimits& limits) {
  JsonObject json;
  json.Add("max_vect", std::int64_t{limits.maxVect})
      .Add("max_binary", std::int64_t{limits.maxBinary})
      .Add("max_out", std::int64_t{limits.maxOut})
      .Add("adc_max", std::int64_t{limits.adcMax});
  return json;
}

std::string IdentityJson(const Identity& identity) {
  const HardwareInfo& hw = identity.hardware.info;
  JsonObject json;
  json.Add("family", Family(identity))
      .Add("version", identity.version.display)
      .Add("version_text", identity.version.text)
      .Add("firmware", std::int64_t{hw.firmware})
      .Add("serial_number", std::int64_t{SerialNumber(hw.serial)})
      .Add("hardware_type", std::int64_t{identity.limits.hwType})
      .Add("identification", std::int64_t{hw.identification})
      .Add("board", std::int64_t{hw.board})
      .Add("pixels", std::int64_t{identity.pixels})
      .Add("limits", LimitsJson(identity.limits));
  // The closing newline ends the object as one line, so a reader that goes line by line gets it
  // whole.
  return json.Text() + "\n";
}

std::string IdentityText(const Identity& identity) {
  const HardwareInfo& hw = identity.hardware.info;
  const HardwareLimits& l = identity.limits;
  std::string text;
  const auto line = [&text](const char* name, const std::string& value) {
    std::string padded = name;
    // resize both pads and cuts: "board:" gets 12 spaces and its value starts in column 19. A
    // label longer than 18 characters would lose its end.
    padded.resize(18, ' ');
    text += padded + value + "\n";
  };
  line("family:", Family(identity));
  line("version:", identity.version.display);
  line("version text:", identity.version.text);
  line("firmware:", std::to_string(hw.firmware));
  line("serial number:", SerialNumberText(hw.serial));
  line("hardware type:", std::to_string(l.hwType));
  line("board:",
       std::to_string(hw.board) + " (identification " + std::to_string(hw.identification) + ")");
  line("pixels:", std::to_string(identity.pixels));
  line("limits:", "MAXVECT " + std::to_string(l.maxVect) + ", MAXBINARY " +
                      std::to_string(l.maxBinary) + ", MAXOUT " + std::to_string(l.maxOut) +
                      ", ADCMAX " + std::to_string(l.adcMax));
  return text;
}

}  // namespace

Outcome IdentifyCommand(const Options& options, const Identity& identity) {
  // Only Format::Jsonl, which --json sets in the option parser, selects JSON; any other format
  // gives the text form.
  const bool json = options.format == Format::Jsonl;
  return OutputOutcome(WriteOutput(json ? IdentityJson(identity) : IdentityText(identity)));
}
