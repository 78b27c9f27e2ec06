/*
 * Carries out one line of control text against a SimCore and returns the one-line answer.
 * ExecuteControl takes the first word and hands the rest of the line to the handler for fault,
 * set, get or surface. The handlers peel off further words with NextWord, which shortens the view
 * it is given, so what remains afterwards is the value. The views point into the caller's line,
 * and text that is kept is copied into a std::string first. Numbers pass ToInt with their limits
 * before they are narrowed or stored.
 */
#include "sim/control_commands.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "sim/records.h"

namespace sim {
namespace {

// RULE is left unexplained here because ExecuteControl appends its syntax and the list of fault
// kinds.
constexpr std::string_view kHelp =
    "OK ping | fault RULE | fault clear | fault list | set family|version|version-size|"
    "firmware|serial|hwtype|board|ident|pixels|adcmax VALUE | set ram|ee N HEX | "
    "get baud|log|vthd|identity | get ram|ee N | get flash ADDR COUNT | log clear | "
    "surface freeze|run|at SECONDS|step MICROSECONDS | state reset";

// A carriage return is stripped only at the end. ControlServer splits at the newline, so a client
// that ends its lines with CR LF leaves one there.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits off the first word.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  // Without a space find returns npos, which min cuts down to the size: the word is then all that
  // is left, and s ends up empty.
  const std::size_t end = std::min(s.find(' '), s.size());
  const std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

// Takes decimal, or hex after 0x, with both limits inclusive. The whole text must be the number:
// "0x1F" gives 31, while "12a" and a bare "0x" give nullopt, as does a value too large for 64
// bits.
std::optional<std::int64_t> ToInt(std::string_view s, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) {
    return std::nullopt;
  }
  return v;
}

// Reads digits of either case in pairs, so "0A1f" gives the bytes 0x0A and 0x1F. An empty text
// gives an empty result, not nullopt; whether the size fits is left to FromBytes.
std::optional<Bytes> FromHex(std::string_view s) {
  if (s.size() % 2 != 0) {
    return std::nullopt;
  }
  Bytes out;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned b = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + i + 2, b, 16);
    // The end check refuses a pair such as "1G", where from_chars stops after one digit without an
    // error.
    if (ec != std::errc() || end != s.data() + i + 2) {
      return std::nullopt;
    }
    out.push_back(static_cast<std::uint8_t>(b));
  }
  return out;
}

// Bytes of 0x80 and up fail whether char is signed (they are negative) or unsigned (they are above
// 0x7E). An empty text passes, so SetCommand tests for that itself.
bool Printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string FaultCommand(SimCore& core, std::string_view rest) {
  if (rest == "clear") {
    core.faults.Clear();
    return "OK";
  }
  if (rest == "list") {
    std::string out = "OK";
    for (const FaultRule& r : core.faults.rules()) {
      // The size is 2 only while out is still the bare "OK", so the first rule follows a space and
      // the later ones a semicolon.
      out += (out.size() == 2 ? " " : "; ") + Describe(r);
    }
    return out;
  }
  std::string error;
  auto rule = ParseFaultRule(rest, error);
  if (!rule) {
    return "ERR " + error;
  }
  // Must come before Add, which moves the rule away.
  const std::string text = Describe(*rule);
  if (!core.faults.Add(std::move(*rule))) {
    return "ERR too many fault rules";
  }
  return "OK " + text;
}

std::string SetRecord(SensorState& s, bool eeprom, std::string_view rest) {
  // NextWord has to run before FromHex, since it cuts the index off rest and leaves only the hex
  // digits.
  const auto which = ToInt(NextWord(rest), 0, 3);
  const auto bytes = FromHex(rest);
  if (!which || !bytes) {
    return "ERR usage: set ram|ee 0-3 HEX";
  }
  // Index 0 and 1 pick a parameter set, 2 and 3 a teach table: 3 is tables[1]. GetCommand uses the
  // same numbering, so the two must change together.
  const bool ok = *which < 2 ? FromBytes(*bytes, (eeprom ? s.ee_sets : s.ram_sets)[*which])
                             : FromBytes(*bytes, (eeprom ? s.ee_tables : s.ram_tables)[*which - 2]);
  return ok ? "OK" : "ERR wrong record size";
}

std::string SetCommand(SimCore& core, std::string_view rest) {
  Identity& id = core.state.id;
  const std::string_view what = NextWord(rest);
  if (what == "ram" || what == "ee") {
    return SetRecord(core.state, what == "ee", rest);
  }
  if (what == "family" || what == "version") {
    // The value is all of the remaining line, so a text may hold spaces inside.
    if (rest.empty() || rest.size() > 200 || !Printable(rest)) {
      return "ERR text of 1 to 200 printable characters expected";
    }
    if (what == "family") {
      id.family = std::string(rest);
    } else {
      // "-" goes back to the text made from family and firmware number.
      id.version_text = rest == "-" ? std::string() : std::string(rest);
    }
    return "OK";
  }
  struct Field {
    std::string_view name;
    std::int64_t lo;
    std::int64_t hi;
  };
  // Inclusive limits for each number. They keep the casts below from losing bits; ToInt works in
  // 64 bits, so the full unsigned 32-bit range can be checked too. The serial number's range
  // admits a 16-bit value written either signed or unsigned.
  static constexpr std::array<Field, 8> kFields = {{
      {"version-size", 0, static_cast<std::int64_t>(kMaxFrameData)},
      {"firmware", -32768, 32767},
      {"serial", -32768, 65535},
      {"hwtype", 0, 3},
      {"board", 0, std::numeric_limits<std::uint32_t>::max()},
      {"ident", 0, std::numeric_limits<std::uint32_t>::max()},
      {"pixels", -32768, 32767},
      {"adcmax", 0, 65535},
  }};
  const auto field =
      std::find_if(kFields.begin(), kFields.end(), [&](const Field& f) { return f.name == what; });
  if (field == kFields.end()) {
    return "ERR unknown setting '" + std::string(what) + "'";
  }
  const auto v = ToInt(rest, field->lo, field->hi);
  if (!v) {
    return "ERR value out of range for '" + std::string(what) + "'";
  }
  // The last branch takes whatever has no branch of its own, so a name added to kFields needs one
  // here or its value lands in adc_max.
  if (what == "version-size") {
    id.version_size = static_cast<int>(*v);
  } else if (what == "firmware") {
    id.firmware = static_cast<int>(*v);
  } else if (what == "serial") {
    id.serial = static_cast<int>(*v);
  } else if (what == "hwtype") {
    // Writes the same field as "board", so the later of the two commands wins.
    id.board = static_cast<std::uint32_t>(BoardForHardwareType(static_cast<int>(*v)));
  } else if (what == "board") {
    id.board = static_cast<std::uint32_t>(*v);
  } else if (what == "ident") {
    id.identification = static_cast<std::uint32_t>(*v);
  } else if (what == "pixels") {
    id.pixels = static_cast<int>(*v);
  } else {
    id.adc_max = static_cast<int>(*v);
  }
  return "OK";
}

std::string GetCommand(SimCore& core, std::string_view rest) {
  const SensorState& s = core.state;
  const std::string_view what = NextWord(rest);
  if (what == "baud") {
    return "OK " + std::to_string(s.baud_index) + " " + std::to_string(BaudRate(s.baud_index));
  }
  if (what == "log") {
    return "OK " + core.log.Text();
  }
  if (what == "vthd") {
    return "OK " + std::to_string(s.vthd_ram) + " " + std::to_string(s.vthd_ee);
  }
  if (what == "identity") {
    return "OK family=" + s.id.family + " firmware=" + std::to_string(s.id.firmware) +
           " serial=" + std::to_string(s.id.serial) + " board=" + std::to_string(s.id.board);
  }
  if (what == "ram" || what == "ee") {
    const auto which = ToInt(rest, 0, 3);
    if (!which) {
      return "ERR usage: get ram|ee 0-3";
    }
    const bool ee = what == "ee";
    const Bytes bytes = *which < 2 ? ToBytes((ee ? s.ee_sets : s.ram_sets)[*which])
                                   : ToBytes((ee ? s.ee_tables : s.ram_tables)[*which - 2]);
    return "OK " + ToHex(bytes);
  }
  if (what == "flash") {
    const auto address = ToInt(NextWord(rest), kFlashBase, kFlashBase + kFlashSize - 1);
    const auto count = ToInt(rest, 1, static_cast<std::int64_t>(kFlashSize));
    // An address and a count can each be in range and still run past the end together. With the
    // range in the message, 0x1FFF and a count of 2 make 4095 + 2 = 4097, one more than the 4096
    // bytes there are. The subspan below relies on this check.
    if (!address || !count || *address - kFlashBase + *count > std::int64_t{kFlashSize}) {
      return "ERR usage: get flash ADDRESS COUNT within 0x1000-0x1FFF";
    }
    return "OK " + ToHex(std::span(s.flash).subspan(static_cast<std::size_t>(*address - kFlashBase),
                                                    static_cast<std::size_t>(*count)));
  }
  return "ERR unknown query '" + std::string(what) + "'";
}

std::string SurfaceCommand(SimCore& core, std::string_view rest) {
  const std::string_view what = NextWord(rest);
  if (what == "freeze") {
    core.clock.Freeze();
    return "OK";
  }
  if (what == "run") {
    core.clock.Run();
    return "OK";
  }
  if (what == "at") {
    const auto t = ToInt(rest, 0, 1'000'000'000);
    if (!t) {
      return "ERR usage: surface at SECONDS";
    }
    core.clock.Set(static_cast<double>(*t));
    return "OK";
  }
  if (what == "step") {
    const auto us = ToInt(rest, 1, 60'000'000);
    if (!us) {
      return "ERR usage: surface step MICROSECONDS";
    }
    // The clock counts in seconds: a step of 250000 becomes 0.25.
    core.clock.Step(static_cast<double>(*us) / 1e6);
    return "OK";
  }
  return "ERR usage: surface freeze|run|at SECONDS|step MICROSECONDS";
}

}  // namespace

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string ExecuteControl(SimCore& core, std::string_view line) {
  // Measured before trimming, so blanks count too. ControlServer stops collecting at the same
  // limit and answers overlong lines itself.
  if (line.size() > kMaxControlLine) {
    return "ERR line too long";
  }
  std::string_view rest = Trim(line);
  const std::string_view command = NextWord(rest);
  if (command == "ping") {
    return "OK pong";
  }
  if (command == "help") {
    std::string help(kHelp);
    help +=
        "; where RULE is KIND [VALUE] [order N] [count N | always] [random P [seed S]] and KIND "
        "one of:";
    for (const FaultKindInfo& kind : FaultKinds()) {
      // The text ends in a colon only before the first kind is added, which picks the separator.
      help += (help.back() == ':' ? " " : ", ") + FaultSynopsis(kind);
    }
    return help;
  }
  if (command == "fault") {
    return FaultCommand(core, rest);
  }
  if (command == "set") {
    return SetCommand(core, rest);
  }
  if (command == "get") {
    return GetCommand(core, rest);
  }
  // With any other word after it, "log" falls through to the unknown command answer, and so does
  // "state" without "reset".
  if (command == "log" && rest == "clear") {
    core.log.Clear();
    return "OK";
  }
  if (command == "surface") {
    return SurfaceCommand(core, rest);
  }
  if (command == "state" && rest == "reset") {
    // A copy, so start_state stays as it was for the next reset. The clock is not touched here: a
    // "surface" command given earlier is not undone by these three lines.
    core.state = core.start_state;
    core.faults.Clear();
    core.log.Clear();
    return "OK";
  }
  return command.empty() ? "ERR empty command"
                         : "ERR unknown command '" + std::string(command) + "'";
}

}  // namespace sim
