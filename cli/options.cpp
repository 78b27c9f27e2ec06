/*
 * Turns the argument list into one set of options or one usage failure. A parser walks the list
 * with an index that moves on as options fetch their values, and tries each argument as an option
 * of the line, then as the command, then as an argument of that command. Conflicts, missing parts
 * and defaults that depend on several options are settled after the walk, when all of them are
 * known. The first failure stops everything and is the one reported. A second entry runs the same
 * parser for connection options alone, as a sensors file gives them.
 */
#include "cli/options.h"

#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "files/audit_log.h"
#include "model/teach_table.h"
#include "sensor/commands.h"
#include "sensor/recording.h"

namespace {

// One name serves both directions: it is matched against the command line and printed in messages
// and hints.
struct CommandNameEntry {
  Command command;
  const char* name;
};
// The size must equal the number of entries. More entries than 18 do not compile, but a larger
// size would fill up with null names, and SetCommand compares each name with a string.
constexpr std::array<CommandNameEntry, 18> kCommands{{
    {Command::Identify, "identify"},
    {Command::Get, "get"},
    {Command::Send, "send"},
    {Command::Run, "run"},
    {Command::Record, "record"},
    {Command::Video, "video"},
    {Command::Spectrum, "spectrum"},
    {Command::Teach, "teach"},
    {Command::Reset, "reset"},
    {Command::HwInfo, "hwinfo"},
    {Command::Backup, "backup"},
    {Command::Restore, "restore"},
    {Command::Watch, "watch"},
    {Command::Diff, "diff"},
    {Command::Audit, "audit"},
    {Command::Serve, "serve"},
    {Command::WhatIf, "what-if"},
    {Command::TeachAssist, "teach-assist"},
}};

// Baud rates the sensor's serial line runs at, by their index.
constexpr std::array<long, 5> kBaudRates{9600, 19200, 38400, 57600, 115200};

// The messages below mostly spell these bounds out as text, such as "from 1 to 600000", so a
// changed bound needs its message changed too.
constexpr int kLongestTimeoutMs = 600000;
constexpr std::uint16_t kLastTeachRow = 21;
constexpr double kLongestInterval = 86400.0;
constexpr std::uint64_t kLargestQueue = 10'000'000;
constexpr std::uint64_t kMostJobs = 256;
constexpr double kShortestPoll = 0.1;

// Takes plain decimal digits only. from_chars accepts no leading space or plus, and no minus for
// an unsigned type; text left over, as in "12x", fails the end check. Empty text and a value
// beyond 64 bits come back as an error code. Leading zeros pass: "007" is 7.
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t lo,
                                         std::uint64_t hi) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

// Stored spectra of the first five teach vectors per set.
constexpr std::uint16_t kResetSlotsPerSet = 5;

// Whether RESET CODE clears stored spectra of that set: the slot of one of
// its first five vectors, or all of its own. The window also takes the other
// codes, and sends nothing for them or clears the other set's spectra.
bool ResetCodeActsOn(std::uint16_t code, std::uint16_t set) {
  // For set 0 the codes 0 to 4 and RESET_ALL_SET0 pass; code 5 passes only if it is that set's own
  // constant. The other set's constant is refused.
  return code < kResetSlotsPerSet || code == (set == 0 ? RESET_ALL_SET0 : RESET_ALL_SET1);
}

// --speed: a replay may run this many times faster than it was recorded.
constexpr double kFastestReplay = 1000.0;

// from_chars also reads "inf" and "nan". The isfinite test is needed for the second: a NaN
// compares false with both bounds and would pass as in range. Exponents are accepted, so "1e3" is
// 1000.
std::optional<double> Number(std::string_view text, double lo, double hi) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

// An IPv6 address as written (with a zone, "fe80::1%eth0"); no name is looked up.
bool IsIpv6Address(const std::string& text) {
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  const int r = ::getaddrinfo(text.c_str(), nullptr, &hints, &found);
  // Frees the address list on return. After a failed call the pointer is still null, and
  // unique_ptr does not call its deleter on null.
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  return r == 0;
}

// run and serve: evaluation records as fast as the sensor answers, with run's options.
bool TakesRecords(Command c) {
  return c == Command::Run || c == Command::Serve;
}

// what-if and teach-assist: a recording and a teach table, no sensor.
bool ReadsEvidence(Command c) {
  return c == Command::WhatIf || c == Command::TeachAssist;
}

// teach-assist --coverage: percent of the records, from 50 up to 100.
constexpr double kLeastCoverage = 50.0;
// Serves as the upper bound of --coverage and as the divisor that turns the percentage into a
// fraction.
constexpr double kPercent = 100.0;

// Walks the arguments; every problem ends the walk with its message.
class Parser {
 public:
  // Keeps a reference to the arguments, so the vector must outlive the parser. Both entry
  // functions use a temporary parser within one expression, which meets this.
  explicit Parser(const std::vector<std::string>& args, bool connectionOnly = false)
      : args_(args), connectionOnly_(connectionOnly) {}

  ParsedOptions Parse() {
    while (ok() && at_ < args_.size()) Next();
    // Completion runs only after a walk without error, so its checks never judge a half-read
    // command line. Parse then moves the results out, so a parser is good for one call.
    if (ok()) connectionOnly_ ? CompleteConnection() : Complete();
    return {std::move(o_), std::move(error_)};
  }

 private:
  // Relies on a default-constructed Outcome having the status Done: error_ starts that way, and
  // any other status means that a failure was recorded.
  [[nodiscard]] bool ok() const { return error_.status == ExitStatus::Done; }

  // Names the command once it is known, so that an error after "get" points to the help of get,
  // and an earlier one to the program's.
  std::string HelpHint() const {
    std::string hint = "see '";
    hint += kProgramName;
    if (o_.commandGiven) hint += std::string(" ") + CommandName(o_.command);
    return hint + " --help'";
  }

  // Only the first failure is kept, so a handler may carry on after calling this without replacing
  // the cause. A connection line gets the bare message, since --help is not an option there.
  void Fail(const std::string& what) {
    if (ok())
      error_ = Failure(ExitStatus::Usage, connectionOnly_ ? what : what + "; " + HelpHint());
  }

  // The value of the option just read: "--name=value" or the next argument.
  std::optional<std::string> Value(std::string_view name) {
    // Taking the inline value also empties it. Next relies on that: a value still present after an
    // option was handled means the option does not take one.
    if (inlineValue_) return std::exchange(inlineValue_, std::nullopt);
    if (at_ >= args_.size()) {
      Fail("option " + std::string(name) + " needs a value");
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like, a leading dash included: "--audit
    // --version" names a file called --version.
    return args_[at_++];
  }

  void Next() {
    std::string arg = args_[at_++];
    inlineValue_.reset();
    // Splits at the first '=' only, so "--topic=a=b" becomes the option --topic with the value
    // "a=b". A bare "--" and single-dash arguments such as "-h" are left whole.
    if (arg.starts_with("--") && arg.size() > 2) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue_ = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // This return passes by the leftover-value check at the end, so ConnectionOption makes that
    // check itself.
    if (connectionOnly_) return ConnectionOption(arg);
    // Options of the line go before or after the command.
    if (arg == "--help" || arg == "-h") {
      o_.help = true;
    } else if (!GlobalOption(arg)) {
      // Until a command is known, the first argument without a dash must be its name. Options of a
      // command are therefore recognised only after it, while those of the line are tried first in
      // either place.
      if (!o_.commandGiven && !arg.starts_with("-")) {
        SetCommand(arg);
      } else if (o_.commandGiven) {
        CommandArgument(arg);
      } else {
        Fail("unknown option '" + arg + "'");
      }
    }
    // Catches a value given to a switch: "--reconnect=yes" sets the switch and then fails here.
    if (ok() && inlineValue_) Fail("option " + arg + " takes no value");
  }

  // The result says whether the name was recognised, not whether its value was good. A bad value
  // is reported through Fail and still returns true, so the argument is not tried again as
  // something else.
  bool GlobalOption(const std::string& arg) {
    if (arg == "--version") {
      o_.version = true;
    } else if (arg == "--tcp") {
      if (const auto v = Value(arg)) Tcp(*v);
    } else if (arg == "--serial") {
      if (const auto v = Value(arg)) Serial(*v);
    } else if (arg == "--baud") {
      if (const auto v = Value(arg)) Baud(*v);
    } else if (arg == "--timeout") {
      if (const auto v = Value(arg)) {
        if (const auto ms = WholeNumber(*v, 1, kLongestTimeoutMs)) {
          o_.timeoutMs = static_cast<int>(*ms);
        } else {
          Fail("--timeout takes milliseconds from 1 to 600000, not '" + *v + "'");
        }
      }
    } else if (arg == "--settings") {
      if (const auto v = Value(arg)) {
        // Fail only records the message, and the empty name is stored after it. The caller has to
        // look at the error before it uses the options, as main does.
        if (v->empty()) Fail("--settings needs a file name");
        o_.line.settingsFile = *v;
      }
    } else if (arg == "--audit") {
      if (const auto v = Value(arg)) {
        if (v->empty()) Fail("--audit needs a file name");
        o_.auditFile = *v;
      }
    } else if (arg == "--replay") {
      if (const auto v = Value(arg)) {
        if (v->empty()) Fail("--replay needs a capture file");
        o_.line.replayFile = *v;
      }
    } else if (arg == "--speed") {
      if (const auto v = Value(arg)) {
        if (const auto speed = Number(*v, 0.0, kFastestReplay)) {
          o_.line.replaySpeed = *speed;
        } else {
          Fail(
              "--speed takes a factor from 0 to 1000 (1: as recorded, 0: as fast as the "
              "program asks), not '" +
              *v + "'");
        }
      }
    } else if (arg == "--capture") {
      if (const auto v = Value(arg)) {
        if (v->empty()) Fail("--capture needs a file name");
        o_.captureFile = *v;
      }
    } else {
      return false;
    }
    return true;
  }

  // A sensors file says where each sensor is and nothing else: a saved
  // connection (--settings) would be the same one on every line.
  void ConnectionOption(const std::string& arg) {
    // Passes the four allowed options on to GlobalOption, so a sensors file and the command line
    // share the same value checks and messages.
    if (arg == "--tcp" || arg == "--serial" || arg == "--baud" || arg == "--timeout") {
      GlobalOption(arg);
      if (ok() && inlineValue_) Fail("option " + arg + " takes no value");
      return;
    }
    Fail("'" + arg + "' is not a connection option (--tcp HOST[:PORT], --serial PORT|DEVICE, " +
         "--baud RATE, --timeout MS)");
  }

  void CompleteConnection() {
    // Saved is the kind that remains when neither --tcp nor --serial was read. A sensors file has
    // no saved connection to fall back on, so that is an error here.
    if (o_.line.kind == LineChoice::Kind::Saved) {
      return Fail("no connection given: --tcp HOST[:PORT] or --serial PORT|DEVICE");
    }
    if (o_.line.baudIndex && o_.line.kind == LineChoice::Kind::Tcp) {
      Fail("--baud is for the serial line, not for --tcp");
    }
  }

  // HOST[:PORT] or [IPv6 address][:PORT]: the host, and the port text when given.
  std::optional<std::pair<std::string, std::string>> HostAndPort(const std::string& option,
                                                                 const std::string& text) {
    // "plc:5000" gives "plc" and "5000"; "[::1]:5000" gives "::1" and "5000"; "plc" alone gives an
    // empty port. Empty can stand for "not given" because a colon with nothing after it is
    // refused. The port is returned as text, since the callers allow different ranges.
    std::string host = text;
    std::string port;
    if (host.starts_with('[')) {
      // [IPv6 address]:PORT
      const auto close = host.find(']');
      if (close == std::string::npos) {
        Fail(option + ": no ']' after the address in '" + text + "'");
        return std::nullopt;
      }
      if (close + 1 < host.size()) {
        if (host[close + 1] != ':') {
          Fail(option + ": ':' expected after ']' in '" + text + "'");
          return std::nullopt;
        }
        // For "[::1]:" the bracket is at index 4 and the size is 6, so substr(6) starts exactly at
        // the end and gives an empty string instead of throwing. The next test reports it.
        port = host.substr(close + 2);
        if (port.empty()) {
          Fail(option + ": no port after ':' in '" + text + "' ([IPv6 address][:PORT])");
          return std::nullopt;
        }
      }
      // The port has to be cut out before this, because host is overwritten. In "[::1]:5000" close
      // is 4, so three characters from index 1 are kept: "::1".
      host = host.substr(1, close - 1);
    } else if (const auto colon = host.find(':'); colon != std::string::npos) {
      // Without brackets, more than one colon is an IPv6 address on its own.
      if (host.find(':', colon + 1) != std::string::npos) {
        // Without brackets nothing is split off as a port, since the last group could be either:
        // "::1:5000" is taken whole as an address.
        if (IsIpv6Address(host)) return std::pair{host, port};
        Fail(option + ": '" + text + "' is neither HOST[:PORT] nor an IPv6 address (with a " +
             "port, in brackets: [::1]:5000)");
        return std::nullopt;
      }
      port = host.substr(colon + 1);
      host.resize(colon);
      if (port.empty()) {
        Fail(option + ": no port after ':' in '" + text + "' (HOST[:PORT])");
        return std::nullopt;
      }
    }
    // Reached with nothing before the port, as in ":5000", with empty brackets, or with an empty
    // value.
    if (host.empty()) {
      Fail(option + " needs a host name or address");
      return std::nullopt;
    }
    return std::pair{host, port};
  }

  // Port 0 is refused here because this is a port to connect to; Modbus, which names a port to
  // listen on, makes its own check and allows it.
  std::optional<std::uint16_t> PortNumber(const std::string& option, const std::string& port) {
    const auto n = WholeNumber(port, 1, 65535);
    if (!n) {
      Fail(option + ": the port is a number from 1 to 65535, not '" + port + "'");
      return std::nullopt;
    }
    return static_cast<std::uint16_t>(*n);
  }

  void Tcp(const std::string& text) {
    if (o_.line.kind == LineChoice::Kind::Serial)
      return Fail("--tcp and --serial exclude each other");
    const auto hostPort = HostAndPort("--tcp", text);
    if (!hostPort) return;
    o_.line.kind = LineChoice::Kind::Tcp;
    o_.line.host = hostPort->first;
    // Without a port in the text, tcpPort keeps the value it already had.
    if (!hostPort->second.empty()) {
      const auto port = PortNumber("--tcp", hostPort->second);
      if (!port) return;
      o_.line.tcpPort = *port;
    }
  }

  // run --mqtt HOST[:PORT]: 1883, or 8883 with --tls-ca, unless given.
  void Mqtt(const std::string& text) {
    const auto hostPort = HostAndPort("--mqtt", text);
    if (!hostPort) return;
    Broker().host = hostPort->first;
    // Recorded apart from the broker settings, because other broker options create those settings
    // too. Only this flag proves that a host was given.
    mqttGiven_ = true;
    if (!hostPort->second.empty()) {
      const auto port = PortNumber("--mqtt", hostPort->second);
      if (!port) return;
      Broker().port = *port;
      mqttPortGiven_ = true;
    }
  }

  BrokerSettings& Broker() {
    // Created by the first option that needs it, so the broker options may come in any order, also
    // before --mqtt.
    if (!o_.mqtt) o_.mqtt.emplace();
    return *o_.mqtt;
  }

  // The value of a broker option that takes any text but an empty one.
  std::optional<std::string> BrokerText(const std::string& arg, const char* what) {
    // Stored before the value is read, so that Complete can name the option when --mqtt never
    // came.
    mqttOption_ = arg;
    const auto v = Value(arg);
    if (v && v->empty()) {
      Fail(arg + " needs " + what);
      return std::nullopt;
    }
    return v;
  }

  // The options of run that go with --mqtt; false for any other.
  bool BrokerOption(const std::string& arg) {
    // Returns true for any name it knows, even after a bad value. The branch of CommandArgument
    // that calls it has an empty body: all the work is done in the condition, and false lets the
    // remaining branches try.
    if (arg == "--mqtt") {
      if (const auto v = Value(arg)) Mqtt(*v);
    } else if (arg == "--topic") {
      if (const auto v = BrokerText(arg, "a topic prefix")) {
        if (const std::string problem = TopicPrefixProblem(*v); !problem.empty()) {
          // A prefix too long to publish under is not repeated whole.
          constexpr std::size_t kShownPrefix = 100;
          Fail("--topic: " + problem +
               (v->size() <= kShownPrefix ? ": '" + *v + "'" : std::string()));
        } else {
          Broker().prefix = *v;
          topicGiven_ = true;
        }
      }
    } else if (arg == "--qos") {
      mqttOption_ = arg;
      if (const auto v = Value(arg)) {
        if (*v != "0" && *v != "1") {
          Fail("--qos takes 0 or 1, not '" + *v + "'");
        } else {
          Broker().qos = *v == "1" ? 1 : 0;
        }
      }
    } else if (arg == "--client-id") {
      if (const auto v = BrokerText(arg, "an MQTT client id")) Broker().clientId = *v;
    } else if (arg == "--username") {
      if (const auto v = BrokerText(arg, "a user name")) Broker().username = *v;
    } else if (arg == "--password-file") {
      if (const auto v = BrokerText(arg, "a file name")) o_.passwordFile = *v;
    } else if (arg == "--tls-ca") {
      if (const auto v = BrokerText(arg, "a CA certificate file")) Broker().tlsCaFile = *v;
    } else if (arg == "--queue") {
      mqttOption_ = arg;
      if (const auto v = Value(arg)) {
        if (const auto n = WholeNumber(*v, 1, kLargestQueue)) {
          Broker().queueRecords = static_cast<std::size_t>(*n);
        } else {
          Fail("--queue takes a number of records from 1 to 10000000, not '" + *v + "'");
        }
      }
    } else if (arg == "--sparkplug") {
      mqttOption_ = arg;
      if (const auto v = Value(arg)) {
        // Called only to create the broker settings: their presence makes Complete insist on
        // --mqtt. The ids are read into a local, so o_.sparkplug stays unset when they are
        // refused.
        Broker();
        SparkplugIds ids;
        if (const std::string problem = ParseSparkplugIds(*v, ids); !problem.empty()) {
          Fail("--sparkplug GROUP[/NODE]: " + problem + ", in '" + *v + "'");
        } else {
          o_.sparkplug = ids;
        }
      }
    } else if (arg == "--password") {
      // Matched on purpose, so that the user is told about --password-file instead of getting an
      // unknown option. The message does not repeat what was typed.
      Fail(
          "the password is never taken on the command line: put it in a file readable only "
          "by you and give --password-file FILE");
    } else {
      return false;
    }
    return true;
  }

  // serve --modbus [HOST:]PORT: loopback unless a host is given; port 0 takes a free one.
  void Modbus(const std::string& text) {
    std::string port = text;
    if (text.find_first_not_of("0123456789") != std::string::npos) {
      const auto hostPort = HostAndPort("--modbus", text);
      if (!hostPort) return;
      if (hostPort->second.empty())
        return Fail("--modbus: no port in '" + text + "' ([HOST:]PORT)");
      o_.modbusHost = hostPort->first;
      port = hostPort->second;
    }
    const auto n = WholeNumber(port, 0, 65535);
    if (!n) return Fail("--modbus: the port is a number from 0 to 65535, not '" + port + "'");
    o_.modbusPort = static_cast<std::uint16_t>(*n);
    modbusGiven_ = true;
  }

  void Serial(const std::string& text) {
    if (o_.line.kind == LineChoice::Kind::Tcp) return Fail("--tcp and --serial exclude each other");
    // Must stand before the digits test below: an empty string contains no non-digit either and
    // would be taken for a port number.
    if (text.empty()) return Fail("--serial needs a port number or a device path");
    o_.line.kind = LineChoice::Kind::Serial;
    // Digits alone select a numbered port from 1 to 256; anything else, such as "/dev/ttyS0", is
    // stored as a device path without being looked up here.
    if (text.find_first_not_of("0123456789") == std::string::npos) {
      const auto n = WholeNumber(text, 1, 256);
      if (!n) return Fail("--serial: a port number is from 1 to 256, not " + text);
      o_.line.serialPort = static_cast<int>(*n);
    } else {
      o_.line.device = text;
    }
  }

  void Baud(const std::string& text) {
    const auto rate = WholeNumber(text, 0, 1'000'000);
    for (std::size_t i = 0; rate && i < kBaudRates.size(); ++i) {
      if (static_cast<long>(*rate) == kBaudRates[i]) {
        // The index into kBaudRates is stored, not the rate: 38400 becomes 2. Reordering the table
        // would change what the stored number means. Text that is no number skips the loop and
        // ends in the same message as an unlisted rate.
        o_.line.baudIndex = static_cast<std::uint16_t>(i);
        return;
      }
    }
    Fail("--baud takes 9600, 19200, 38400, 57600 or 115200, not '" + text + "'");
  }

  void SetCommand(const std::string& name) {
    for (const auto& entry : kCommands) {
      if (name == entry.name) {
        o_.command = entry.command;
        o_.commandGiven = true;
        return;
      }
    }
    Fail("unknown command '" + name + "'");
  }

  // An empty result means that the failure is already recorded, so the callers just leave the
  // option unset.
  std::optional<std::uint16_t> SetNumber(const std::string& arg) {
    const auto v = Value(arg);
    if (!v) return std::nullopt;
    if (*v != "0" && *v != "1") {
      Fail("--set takes 0 or 1, not '" + *v + "'");
      return std::nullopt;
    }
    return static_cast<std::uint16_t>(*v == "1");
  }

  std::optional<Memory> MemoryName(const std::string& arg) {
    const auto v = Value(arg);
    if (!v) return std::nullopt;
    if (*v == "ram") return Memory::Ram;
    if (*v == "eeprom") return Memory::Eeprom;
    Fail(arg + " takes ram or eeprom, not '" + *v + "'");
    return std::nullopt;
  }

  void FormatOption(const std::string& arg) {
    const auto v = Value(arg);
    if (!v) return;
    if (*v == "csv") {
      o_.format = Format::Csv;
    } else if (*v == "jsonl") {
      o_.format = Format::Jsonl;
    } else {
      Fail("--format takes csv or jsonl, not '" + *v + "'");
    }
  }

  // Also serves --from of restore and --golden of watch. All of them fill o_.file, the field that
  // send and audit verify fill from a plain argument, and Complete checks that one field for each
  // command that needs it.
  void OutFile(const std::string& arg) {
    if (const auto v = Value(arg)) {
      if (v->empty()) return Fail(arg + " needs a file name");
      o_.file = *v;
    }
  }

  // The arguments that are not options, in order: FILE, ROW, CODE.
  void Positional(const std::string& arg) {
    // The count goes up even for an argument that is then refused. During the first call it is
    // already 1, so the test for 2 in the audit case means the second argument.
    const bool first = positionals_++ == 0;
    switch (o_.command) {
      case Command::Send:
        if (first) {
          o_.file = arg;
          return;
        }
        break;
      case Command::Teach:
        if (first) {
          const auto n = WholeNumber(arg, 0, kLastTeachRow);
          if (!n) return Fail("ROW is a teach-table row from 0 to 21, not '" + arg + "'");
          o_.row = static_cast<std::uint16_t>(*n);
          rowGiven_ = true;
          return;
        }
        break;
      case Command::Reset:
        if (first) {
          const auto n = WholeNumber(arg, 0, 65535);
          if (!n) return Fail("CODE is a number from 0 to 65535, not '" + arg + "'");
          o_.code = static_cast<std::uint16_t>(*n);
          // Shares the flag with the teach ROW. A command line has one command, so the two cannot
          // meet, and Complete words the message by command.
          rowGiven_ = true;
          return;
        }
        break;
      case Command::Diff:
        // Counts by the sides stored: two are accepted, and a third falls through to the
        // unexpected-argument failure.
        if (o_.sides.size() < 2) {
          if (arg.empty()) return Fail("diff takes ram, eeprom or a file name, not ''");
          o_.sides.push_back(arg);
          return;
        }
        break;
      case Command::Audit:
        if (first) return SetAuditAction(arg);
        if (positionals_ == 2 && o_.auditAction == AuditAction::Verify) {
          o_.file = arg;
          return;
        }
        break;
      default:
        break;
    }
    Fail("unexpected argument '" + arg + "'");
  }

  void CommandArgument(const std::string& arg) {
    // A lone "-" is an ordinary argument. Anything else with a leading dash is read as an option,
    // so "-1" as a ROW is reported as an unknown option and not as out of range.
    if (!arg.starts_with("-") || arg == "-") return Positional(arg);
    const Command c = o_.command;
    if ((c == Command::Identify || c == Command::Diff || c == Command::WhatIf) && arg == "--json") {
      o_.format = Format::Jsonl;
    } else if (c == Command::Get && arg == "--from") {
      if (const auto m = MemoryName(arg)) o_.memory = *m, memoryGiven_ = true;
    } else if (c == Command::Send && arg == "--to") {
      if (const auto m = MemoryName(arg)) o_.memory = *m, memoryGiven_ = true;
    } else if ((c == Command::Get || c == Command::Send || c == Command::Teach ||
                c == Command::Reset || c == Command::Diff || ReadsEvidence(c)) &&
               arg == "--set") {
      if (const auto s = SetNumber(arg)) o_.set = *s;
    } else if ((c == Command::Get || c == Command::Record || c == Command::HwInfo) &&
               arg == "--out") {
      OutFile(arg);
    } else if ((TakesRecords(c) || c == Command::Video || c == Command::Spectrum) &&
               arg == "--format") {
      FormatOption(arg);
    } else if (TakesRecords(c) && arg == "--count") {
      if (const auto v = Value(arg)) {
        const auto n = WholeNumber(*v, 1, UINT64_MAX);
        if (!n) return Fail("--count takes a whole number of records from 1, not '" + *v + "'");
        o_.count = *n;
      }
    } else if (ReadsEvidence(c) && EvidenceOption(arg)) {
    } else if (TakesRecords(c) && arg == "--seconds") {
      if (const auto v = Value(arg)) {
        const auto s = Number(*v, 0.0, 1e9);
        // Number includes its lower bound, so zero needs this test of its own.
        if (!s || *s <= 0.0) return Fail("--seconds takes a time above 0, not '" + *v + "'");
        o_.seconds = *s;
      }
    } else if (TakesRecords(c) && arg == "--reconnect") {
      o_.reconnect = true;
    } else if (c == Command::Record && arg == "--samples") {
      if (const auto v = Value(arg)) {
        const auto n = WholeNumber(*v, 1, RECORD_MOST_SAMPLES);
        if (!n) {
          return Fail("--samples takes a number from 1 to " + std::to_string(RECORD_MOST_SAMPLES) +
                      ", not '" + *v + "'");
        }
        o_.samples = static_cast<std::uint16_t>(*n);
      }
    } else if (c == Command::Record && arg == "--interval") {
      if (const auto v = Value(arg)) {
        const auto s = Number(*v, 0.0, kLongestInterval);
        if (!s) return Fail("--interval takes seconds from 0 to 86400, not '" + *v + "'");
        o_.interval = *s;
      }
    } else if (c == Command::Record && arg == "--trigger") {
      o_.trigger = true;
    } else if (c == Command::Backup && arg == "--sensors") {
      if (const auto v = Value(arg)) {
        if (v->empty()) return Fail("--sensors needs a file name");
        o_.sensorsFile = *v;
      }
    } else if (c == Command::Backup && arg == "--dir") {
      if (const auto v = Value(arg)) {
        if (v->empty()) return Fail("--dir needs a folder");
        o_.dir = *v;
      }
    } else if (c == Command::Backup && arg == "--jobs") {
      if (const auto v = Value(arg)) {
        const auto n = WholeNumber(*v, 1, kMostJobs);
        if (!n)
          return Fail("--jobs takes a number of sensors at a time from 1 to 256, not '" + *v + "'");
        o_.jobs = static_cast<unsigned>(*n);
        jobsGiven_ = true;
      }
    } else if (c == Command::Restore && arg == "--from") {
      // For restore, --from names a file; for get, handled further up, the same option names a
      // memory.
      OutFile(arg);
    } else if (c == Command::Restore && arg == "--check") {
      if (const auto v = Value(arg)) {
        if (*v == "identical") {
          o_.check = RestoreCheck::Identical;
        } else if (*v == "type") {
          o_.check = RestoreCheck::Type;
        } else if (*v == "none") {
          o_.check = RestoreCheck::None;
        } else {
          Fail("--check takes identical, type or none, not '" + *v + "'");
        }
      }
    } else if (c == Command::Restore && arg == "--confirm") {
      o_.confirmed = true;
    } else if (c == Command::Watch && arg == "--golden") {
      OutFile(arg);
    } else if (c == Command::Watch && arg == "--interval") {
      if (const auto v = Value(arg)) {
        const auto s = Number(*v, kShortestPoll, kLongestInterval);
        if (!s) return Fail("--interval takes seconds from 0.1 to 86400, not '" + *v + "'");
        // Kept apart from the interval of record, which has the same option name but may be 0.
        // Polling has a lower bound of 0.1 seconds.
        o_.pollInterval = *s;
      }
    } else if ((TakesRecords(c) || c == Command::Watch) && BrokerOption(arg)) {
    } else if (c == Command::Audit && o_.auditAction == AuditAction::Show && auditActionGiven_ &&
               (arg == "--sensor" || arg == "--since")) {
      // The branch asks for show to have been read already, so "audit --since 2024-01-01 show" is
      // refused as an unknown option, while the same option after show is accepted.
      AuditShowOption(arg);
    } else if (c == Command::Serve && arg == "--modbus") {
      if (const auto v = Value(arg)) Modbus(*v);
    } else if (c == Command::Serve && arg == "--unit") {
      if (const auto v = Value(arg)) {
        const auto n = WholeNumber(*v, 1, 255);
        if (!n)
          return Fail("--unit takes a Modbus unit identifier from 1 to 255, not '" + *v + "'");
        o_.modbusUnit = static_cast<std::uint8_t>(*n);
      }
    } else {
      Fail("unknown option '" + arg + "' for " + CommandName(c));
    }
  }

  // The options of what-if and teach-assist; false for any other.
  bool EvidenceOption(const std::string& arg) {
    // what-if takes only --records and --table here; the rest belong to teach-assist. False sends
    // the argument on to the later branches of CommandArgument, which end in the unknown-option
    // message.
    const bool assist = o_.command == Command::TeachAssist;
    if (arg == "--records" || arg == "--table") {
      if (const auto v = Value(arg)) {
        if (v->empty()) Fail(arg + " needs a file name");
        (arg == "--records" ? o_.recordsFile : o_.tableFile) = *v;
      }
    } else if (assist && arg == "--row") {
      if (const auto v = Value(arg)) {
        // Rows start at 1 here, while the ROW of teach starts at 0.
        const auto n = WholeNumber(*v, 1, TTABLE_USED_ROWS);
        if (!n) {
          Fail("--row takes a teach-table row from 1 to 21, not '" + *v + "'");
        } else {
          o_.row = static_cast<std::uint16_t>(*n);
          rowGiven_ = true;
        }
      }
    } else if (assist && arg == "--coverage") {
      if (const auto v = Value(arg)) {
        const auto p = Number(*v, kLeastCoverage, kPercent);
        if (!p) {
          Fail("--coverage takes a percentage of the records from 50 to 100 (99.7), not '" + *v +
               "'");
        } else {
          // Stored as a fraction: "99.7" becomes 0.997, and 100 becomes 1.
          o_.coverage = *p / kPercent;
        }
      }
    } else if (assist && arg == "--seconds") {
      if (const auto v = Value(arg)) {
        const auto s = Number(*v, 0.0, 1e9);
        if (!s || *s <= 0.0) {
          Fail("--seconds takes a time above 0, not '" + *v + "'");
        } else {
          o_.seconds = *s;
        }
      }
    } else if (assist && arg == "--write") {
      o_.writeTable = true;
    } else {
      return false;
    }
    return true;
  }

  void SetAuditAction(const std::string& name) {
    // The action field holds some value from the start, so this flag is what tells a given action
    // from the default.
    auditActionGiven_ = true;
    if (name == "verify") {
      o_.auditAction = AuditAction::Verify;
    } else if (name == "show") {
      o_.auditAction = AuditAction::Show;
    } else {
      Fail("audit takes verify or show, not '" + name + "'");
    }
  }

  void AuditShowOption(const std::string& arg) {
    const auto v = Value(arg);
    if (!v) return;
    if (arg == "--sensor") {
      const auto n = WholeNumber(*v, 0, 65535);
      if (!n) return Fail("--sensor takes a serial number from 0 to 65535, not '" + *v + "'");
      o_.auditSensor = static_cast<std::uint16_t>(*n);
    } else if (!AuditTimeKey(*v)) {
      Fail("--since takes a UTC time YYYY-MM-DD[THH:MM[:SS]], not '" + *v + "'");
    } else {
      // AuditTimeKey only decides whether the time can be read; the text is stored as it was
      // typed.
      o_.auditSince = *v;
    }
  }

  // What a command cannot do without; the formats each command starts with.
  void Complete() {
    // Nothing is required next to --help or --version, so "get --help" works without --from and
    // --out.
    if (o_.help || o_.version) return;
    if (!o_.commandGiven) return Fail("no command given");
    if (o_.line.baudIndex && o_.line.kind == LineChoice::Kind::Tcp) {
      return Fail("--baud is for the serial line, not for --tcp");
    }
    if (!o_.line.replayFile.empty()) {
      // Done after the walk so that --replay may stand before or after the options it excludes.
      // The test must come before the next assignment, because kind still shows here whether --tcp
      // or --serial was given.
      if (o_.line.kind != LineChoice::Kind::Saved || o_.line.baudIndex) {
        return Fail(
            "--replay plays a recording instead of a sensor: it excludes --tcp, "
            "--serial and --baud");
      }
      o_.line.kind = LineChoice::Kind::Replay;
      if (o_.reconnect) {
        return Fail(
            "--reconnect gets a sensor back, and --replay plays a recording: a recording "
            "has no sensor to get back");
      }
    } else if (o_.line.replaySpeed) {
      return Fail("--speed goes with --replay FILE");
    }
    const Command c = o_.command;
    // The memory field always holds one of its values, so only the flag can show that the user
    // chose it.
    if ((c == Command::Get || c == Command::Send) && !memoryGiven_) {
      return Fail(std::string(c == Command::Get ? "--from" : "--to") + " ram|eeprom is missing");
    }
    if ((c == Command::Get || c == Command::Record || c == Command::HwInfo) && o_.file.empty()) {
      return Fail("--out FILE is missing");
    }
    if (c == Command::Send && o_.file.empty()) return Fail("the parameter FILE is missing");
    // Has to come before the reset check further down, which dereferences the set.
    if ((c == Command::Teach || c == Command::Reset) && !o_.set)
      return Fail("--set 0|1 is missing");
    if (c == Command::Teach && !rowGiven_) return Fail("the teach-table ROW is missing");
    if (c == Command::Diff && o_.sides.size() < 2) {
      return Fail("diff compares two sides, A and B (ram, eeprom or a parameter file each)");
    }
    if (c == Command::Reset && !rowGiven_) return Fail("the reset CODE is missing");
    // Waits until now because the codes allowed depend on --set, which may come after CODE on the
    // command line.
    if (c == Command::Reset && !ResetCodeActsOn(o_.code, *o_.set)) {
      const std::string set = "SET" + std::to_string(*o_.set);
      const std::uint16_t all = *o_.set == 0 ? RESET_ALL_SET0 : RESET_ALL_SET1;
      return Fail("CODE for " + set + " is 0 to 4 (the stored spectrum of that teach vector) or " +
                  std::to_string(all) + " (all of " + set + "'s), not " + std::to_string(o_.code));
    }
    if (c == Command::Audit && !auditActionGiven_) return Fail("audit needs verify or show");
    if (c == Command::Serve && !modbusGiven_) return Fail("--modbus [HOST:]PORT is missing");
    if (ReadsEvidence(c) && o_.recordsFile.empty()) return Fail("--records FILE is missing");
    if (c == Command::WhatIf && o_.tableFile.empty()) return Fail("--table FILE is missing");
    if (c == Command::TeachAssist && !rowGiven_) return Fail("--row N is missing");
    if (c == Command::TeachAssist && o_.writeTable && o_.tableFile.empty()) {
      return Fail("--write writes the proposed row into the --table FILE: give --table FILE");
    }
    if (TakesRecords(c) && o_.count && o_.seconds) {
      return Fail("--count and --seconds exclude each other");
    }
    if (c == Command::Backup) {
      if (o_.dir.empty()) return Fail("--dir DIR is missing");
      if (jobsGiven_ && o_.sensorsFile.empty()) return Fail("--jobs goes with --sensors FILE");
      // Since --replay has changed kind by now, this also refuses a replay together with
      // --sensors.
      if (!o_.sensorsFile.empty() &&
          (o_.line.kind != LineChoice::Kind::Saved || o_.line.baudIndex || o_.timeoutMs ||
           !o_.line.settingsFile.empty())) {
        return Fail(
            "with --sensors FILE the file says where each sensor is: no --tcp, --serial, --baud, "
            "--timeout or --settings before it (put them on the sensor's line)");
      }
    }
    if (c == Command::Restore && o_.file.empty()) return Fail("--from FILE is missing");
    if (c == Command::Restore && o_.check == RestoreCheck::None && !o_.confirmed) {
      return Fail(
          "--check none writes the backup into whatever sensor answers: give --confirm with it");
    }
    if (c == Command::Watch && o_.file.empty()) return Fail("--golden FILE is missing");
    if ((TakesRecords(c) || c == Command::Watch) && o_.mqtt) {
      // Broker settings exist but no host was given; the message names the last broker option
      // noted, for example "--topic needs --mqtt HOST[:PORT]".
      if (!mqttGiven_) return Fail(mqttOption_ + " needs --mqtt HOST[:PORT]");
      if (!o_.passwordFile.empty() && o_.mqtt->username.empty()) {
        return Fail("--password-file needs --username");
      }
      // Decided here because --tls-ca may follow --mqtt. "--mqtt plc --tls-ca ca.pem" gets the TLS
      // port, while "--mqtt plc:1883 --tls-ca ca.pem" keeps 1883.
      if (!mqttPortGiven_ && !o_.mqtt->tlsCaFile.empty()) o_.mqtt->port = kMqttTlsPort;
      if (o_.sparkplug && topicGiven_) {
        return Fail(
            "--topic and --sparkplug exclude each other: Sparkplug B's topics are "
            "spBv1.0/GROUP/...");
      }
      // Published only, unless a format asks for standard output too.
      if (o_.format == Format::Text) o_.format = Format::None;
    }
    // serve's records go to its clients; standard output only when --format asks.
    if (c == Command::Serve && o_.format == Format::Text) o_.format = Format::None;
    // Must stay after the MQTT step: run with a broker has been changed from Text to None there,
    // and no longer matches. In the other order it would print CSV although no format was asked
    // for.
    if ((c == Command::Run || c == Command::Video || c == Command::Spectrum) &&
        o_.format == Format::Text) {
      o_.format = Format::Csv;
    }
  }

  const std::vector<std::string>& args_;
  // Index of the next unread argument. Next and Value both advance it, so a value that was taken
  // is not read again as an argument.
  std::size_t at_ = 0;
  std::optional<std::string> inlineValue_;
  Options o_;
  Outcome error_;
  int positionals_ = 0;
  bool memoryGiven_ = false;
  // Set by the ROW of teach, the CODE of reset and the --row of teach-assist. Row 0 and code 0 are
  // valid, so the numbers themselves cannot show that they were given.
  bool rowGiven_ = false;
  bool mqttGiven_ = false;
  bool mqttPortGiven_ = false;
  bool jobsGiven_ = false;
  bool connectionOnly_ = false;
  bool auditActionGiven_ = false;
  bool modbusGiven_ = false;
  bool topicGiven_ = false;
  std::string mqttOption_;  // the last broker option read, for the message when --mqtt is missing
};

}  // namespace

// Each call uses a fresh parser, so nothing carries over from one argument list to the next. On
// failure the options hold whatever was read up to that point.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  return Parser(args).Parse();
}

// Reads the same connection options under the stricter rules: no command, no --help, and a
// connection is required. Errors come without the help hint, so a caller can put its own context
// around them.
ParsedOptions ParseConnectionOptions(const std::vector<std::string>& args) {
  return Parser(args, true).Parse();
}

// The pointer leads into the constant table and stays valid for the whole run. The "?" is returned
// for a value that the table does not list, so a new command needs its entry there.
const char* CommandName(Command command) {
  for (const auto& entry : kCommands) {
    if (entry.command == command) return entry.name;
  }
  return "?";
}
