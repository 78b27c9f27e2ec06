/*
 * Turns the command-line arguments into an Options value, or into one error text, and builds the
 * help text. ParseOptions starts from the defaults in Options, walks the arguments once from left
 * to right and stops at the first one it cannot take. Whole numbers go through ToInt with the
 * range of their option, and fault rules go to ParseFaultRule. The fault section of the help is
 * generated from the FaultKinds() table, but the option section is fixed text: a changed default
 * or range has to be changed there by hand as well.
 */
#include "sim/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace sim {
namespace {

// Accepts a string only when all of it is one decimal number within lo to hi, both included.
// Comparing `end` with the string's end refuses trailing text such as "500ms"; from_chars itself
// takes no leading blank or plus sign, and reports a number too big for 64 bits through `ec`.
std::optional<std::int64_t> ToInt(const std::string& s, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) {
    return std::nullopt;
  }
  return v;
}

// One entry per fault kind: its arguments, what it does and the value's
// range, the text wrapped in a column of its own as the options above.
std::string FaultKindLines() {
  constexpr std::size_t kColumn = 22;
  constexpr std::size_t kWidth = 88;
  std::string lines;
  for (const FaultKindInfo& kind : FaultKinds()) {
    std::string text(kind.meaning);
    // Kinds without a value get no range. For the others the range follows the meaning, as in ";
    // MS 0-100" for a value MS with lo 0 and hi 100.
    if (!kind.value.empty()) {
      text += "; " + std::string(kind.value) + " " + std::to_string(kind.lo) + "-" +
              std::to_string(kind.hi);
    }
    std::string line = "  " + FaultSynopsis(kind);
    // "  delay MS" is 10 characters long, so its text starts on the same line after 12 blanks. "
    // chunks SIZES [pause MS]" has 25 and goes out alone; the cleared line is then padded in full.
    if (line.size() >= kColumn) {
      lines += line + "\n";  // a long synopsis stands on a line of its own
      line.clear();
    }
    std::size_t at = 0;
    while (at < text.size()) {
      // The subtraction is unsigned and must not go below zero: the line is either shorter than
      // kColumn from the check above or has just been cleared.
      line.append(kColumn - line.size(), ' ');
      std::size_t end = text.size();
      if (line.size() + (end - at) > kWidth) {
        // Breaks at the last blank that still fits. With the line padded to 22, 66 characters of
        // text remain, and a blank exactly 66 behind `at` may still be the break, since it is not
        // printed itself.
        end = text.rfind(' ', at + (kWidth - line.size()));
        // No blank within the width means a single overlong word: it is left whole and runs past
        // the margin up to the next blank, or to the end of the text.
        if (end == std::string::npos || end <= at) end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
      }
      line += text.substr(at, end - at);
      lines += line + "\n";
      line.clear();
      // Steps over the blank at the break, so the next line doesn't start with it. `at` grows on
      // each pass, which ends the loop.
      at = end < text.size() ? end + 1 : end;
    }
  }
  return lines;
}

}  // namespace

std::string Usage() {
  return "usage: velmar-sensor-sim [options]\n"
         "  --tcp-port N        TCP port (default 5000; 0 picks a free one)\n"
         "  --listen ADDR       address to listen on (default 127.0.0.1)\n"
         "  --no-tcp            no TCP port\n"
         "  --one-client        serve one TCP client at a time as a small sensor does: a\n"
         "                      newcomer waits in the listen backlog, connected but not\n"
         "                      accepted, until the current client has closed (default:\n"
         "                      a second client is accepted and closed at once)\n"
         "  --release-ms N      let a TCP client that has closed go only N ms later (our\n"
         "                      end closed, the next client taken), as a sensor that looks\n"
         "                      at its line between measurements (default 0)\n"
         "  --pty               also play the sensor on a pseudo-terminal\n"
         "  --replay FILE       serve a capture instead of the simulated surface: each\n"
         "                      request answered as the capture holds it\n"
         "  --speed S           the capture's timing: 1 as recorded (default), 0 at once\n"
         "  --pty-link PATH     symlink to the pseudo-terminal (implies --pty)\n"
         "  --control PATH      control socket for run-time commands\n"
         "  --pace              send at the wire speed of the current baud rate\n"
         "  --taught            start taught on the simulated surface: FREQ/AMPL mode,\n"
         "                      six teach vectors around its stripes (both sets, RAM and EE)\n"
         "  --baud INDEX        start baud index 0-4 (9600 ... 115200, default 4)\n"
         "  --family TEXT       family name in the version text (default VELMAR-PX3)\n"
         "  --firmware N        firmware number (default 205)\n"
         "  --serial N          serial number (default 1234)\n"
         "  --hwtype N          hardware type 0-3 (default 3)\n"
         "  --board N           board number (overrides --hwtype)\n"
         "  --pixels N          pixel count of the receiver (default 1024)\n"
         "  --adcmax N          ADC maximum (default 4095)\n"
         "  --trigger-ms N      pace of trigger-mode frames (default 100)\n"
         "  --idle-ms N         quiet time that ends an unfinished request (default 200)\n"
         "  --fault RULE        a fault rule, as the control command 'fault RULE'\n"
         "                      (KIND [VALUE] [order N] [count N | always] [random P [seed S]]);\n"
         "                      'random P' hits each matching frame with P percent chance\n"
         "                      (0 < P <= 100; seed S repeats a run, default 1) until cleared,\n"
         "                      and 'fault list' shows how many frames it has hit\n"
         "Prints 'TCP <port>', 'PTY <path>', 'CONTROL <path>' and 'READY' on start.\n"
         "\n"
         "Fault kinds (MS in milliseconds; a pause 0-60000):\n" +
         FaultKindLines();
}

// A repeated option overwrites its earlier value, except that --fault adds a rule each time and
// --board keeps its precedence over --hwtype.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool board_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Parsing goes on after --help, so a bad argument behind it still fails the call.
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a == "--no-tcp") {
      o.tcp = false;
      continue;
    }
    if (a == "--one-client") {
      o.one_client = true;
      continue;
    }
    if (a == "--pty") {
      o.pty = true;
      continue;
    }
    if (a == "--pace") {
      o.pace = true;
      continue;
    }
    if (a == "--taught") {
      o.taught = true;
      continue;
    }
    static constexpr std::array<std::string_view, 18> kValued = {
        "--tcp-port",   "--listen",  "--pty-link", "--control",    "--baud",   "--family",
        "--firmware",   "--serial",  "--hwtype",   "--board",      "--pixels", "--adcmax",
        "--trigger-ms", "--idle-ms", "--fault",    "--release-ms", "--replay", "--speed"};
    // Checked before the value is looked for, so an unknown option at the end of the line is
    // reported as unknown and not as lacking a value. A new option with a value needs both an
    // entry here and a branch below.
    if (std::find(kValued.begin(), kValued.end(), a) == kValued.end()) {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "missing value for " + a;
      return std::nullopt;
    }
    // The next argument is taken as the value whatever it looks like: "--listen --pty" listens on
    // "--pty" and does not turn the terminal on.
    const std::string& v = args[++i];
    // Fills `error` itself when the value is refused, so the branches below only have to return.
    const auto number = [&](std::int64_t lo, std::int64_t hi) -> std::optional<std::int64_t> {
      auto n = ToInt(v, lo, hi);
      if (!n) {
        error = "bad value '" + v + "' for " + a + " (" + std::to_string(lo) + " to " +
                std::to_string(hi) + ")";
      }
      return n;
    };
    std::optional<std::int64_t> n;
    if (a == "--tcp-port") {
      // The test asks whether there is a number, not whether it is nonzero: port 0 passes.
      if (!(n = number(0, 65535))) return std::nullopt;
      o.tcp_port = static_cast<int>(*n);
    } else if (a == "--listen") {
      o.listen = v;
    } else if (a == "--pty-link") {
      if (v.empty()) {
        error = "empty path for --pty-link";
        return std::nullopt;
      }
      o.pty = true;
      o.pty_link = v;
    } else if (a == "--control") {
      if (v.empty()) {
        error = "empty path for --control";
        return std::nullopt;
      }
      o.control = v;
    } else if (a == "--baud") {
      if (!(n = number(0, 4))) return std::nullopt;
      o.baud_index = static_cast<int>(*n);
    } else if (a == "--family") {
      if (v.empty() || v.size() > 200) {
        error = "family text of 1 to 200 characters expected";
        return std::nullopt;
      }
      o.identity.family = v;
    } else if (a == "--firmware") {
      if (!(n = number(-32768, 32767))) return std::nullopt;
      o.identity.firmware = static_cast<int>(*n);
    } else if (a == "--serial") {
      // Covers a 16-bit word written signed or unsigned; the number is kept as typed.
      if (!(n = number(-32768, 65535))) return std::nullopt;
      o.identity.serial = static_cast<int>(*n);
    } else if (a == "--hwtype") {
      if (!(n = number(0, 3))) return std::nullopt;
      // --board wins in either order: after "--board 7", a later "--hwtype 2" is still
      // range-checked but leaves the board at 7.
      if (!board_given) {
        o.identity.board = static_cast<std::uint32_t>(BoardForHardwareType(static_cast<int>(*n)));
      }
    } else if (a == "--board") {
      // The upper limit, 4294967295, does not fit a 32-bit int, which is one reason ToInt works in
      // 64 bits.
      if (!(n = number(0, std::numeric_limits<std::uint32_t>::max()))) return std::nullopt;
      o.identity.board = static_cast<std::uint32_t>(*n);
      board_given = true;
    } else if (a == "--pixels") {
      if (!(n = number(-32768, 32767))) return std::nullopt;
      o.identity.pixels = static_cast<int>(*n);
    } else if (a == "--adcmax") {
      if (!(n = number(0, 65535))) return std::nullopt;
      o.identity.adc_max = static_cast<int>(*n);
    } else if (a == "--trigger-ms") {
      if (!(n = number(10, 60000))) return std::nullopt;
      o.trigger_ms = static_cast<int>(*n);
    } else if (a == "--idle-ms") {
      if (!(n = number(10, 60000))) return std::nullopt;
      o.idle_ms = static_cast<int>(*n);
    } else if (a == "--release-ms") {
      if (!(n = number(0, 60000))) return std::nullopt;
      o.release_ms = static_cast<int>(*n);
    } else if (a == "--replay") {
      if (v.empty()) {
        error = "empty path for --replay";
        return std::nullopt;
      }
      o.replay = v;
    } else if (a == "--speed") {
      double speed = 0.0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), speed);
      // Written as a negated range so that "nan", which from_chars can parse, is refused too: each
      // comparison with it is false.
      if (ec != std::errc() || end != v.data() + v.size() || !(speed >= 0.0 && speed <= 1000.0)) {
        error = "bad value '" + v + "' for --speed (0 to 1000)";
        return std::nullopt;
      }
      o.speed = speed;
    } else if (a == "--fault") {
      std::string why;
      auto rule = ParseFaultRule(v, why);
      if (!rule) {
        error = "bad --fault '" + v + "': " + why;
        return std::nullopt;
      }
      // The same limit as FaultList's, so the list of rules handed on never exceeds what one
      // FaultList holds: the 65th rule is refused here.
      if (o.faults.size() >= FaultList::kMaxRules) {
        error = "too many --fault rules";
        return std::nullopt;
      }
      o.faults.push_back(std::move(*rule));
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Can only be judged after the last argument, since "--no-tcp --pty" is valid although its first
  // half alone is not. --pty-link counts as well because it sets `pty`, and a request for help
  // needs nothing to serve.
  if (!o.help && !o.tcp && !o.pty) {
    error = "nothing to serve: --no-tcp needs --pty";
    return std::nullopt;
  }
  return o;
}

}  // namespace sim
