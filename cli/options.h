#pragma once
// The command line: where the sensor is, how long to wait for it, and the
// command with its own arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "publish/broker_settings.h"
#include "publish/sparkplug_topics.h"
#include "sensor/transfer.h"

enum class Command {
  Identify,
  Get,
  Send,
  Run,
  Record,
  Video,
  Spectrum,
  Teach,
  Reset,
  HwInfo,
  Backup,
  Restore,
  Watch,
  Diff,
  Audit,
  Serve,
  WhatIf,
  TeachAssist,
};

// audit verify [FILE], audit show.
enum class AuditAction { Verify, Show };

// The sensor's line: the one the window's settings file names, or one given here.
struct LineChoice {
  enum class Kind { Saved, Tcp, Serial, Replay } kind = Kind::Saved;
  std::string host;  // --tcp HOST
  std::uint16_t tcpPort = 5000;
  int serialPort = 0;  // --serial PORT: a port number, mapped as the window maps it
  std::string device;  // --serial DEVICE: a device path
  std::optional<std::uint16_t> baudIndex;  // --baud, as its index 0..4
  std::string settingsFile;                // --settings FILE; empty: the window's own
  std::string replayFile;                  // --replay FILE: a capture played back, no sensor
  std::optional<double> replaySpeed;       // --speed S: 1 as recorded, 0 as fast as asked
};

// What restore checks before it writes a backup into the sensor.
enum class RestoreCheck { Identical, Type, None };

// None: run --mqtt without --format, the records going to the broker only.
enum class Format { Text, Csv, Jsonl, None };

struct Options {
  LineChoice line;
  std::optional<int> timeoutMs;  // reply wait; the window's when not given
  Command command = Command::Identify;
  bool help = false;     // --help, or COMMAND --help
  bool version = false;  // --version
  bool commandGiven = false;
  std::string captureFile;  // --capture FILE: every frame on the line into a capture file

  Format format = Format::Text;        // identify --json (Jsonl); run, video, spectrum
  Memory memory = Memory::Ram;         // get --from, send --to
  std::optional<std::uint16_t> set;    // get/send --set; teach/reset --set
  std::string file;                    // get/record/hwinfo --out, send FILE, restore --from,
                                       // watch --golden
  std::optional<std::uint64_t> count;  // run --count
  std::optional<double> seconds;       // run --seconds
  bool reconnect = false;              // run --reconnect
  std::uint16_t samples = 100;         // record --samples (the recorder page's start value)
  double interval = 1.0;               // record --interval, seconds
  bool trigger = false;                // record --trigger
  std::uint16_t row = 0;               // teach ROW
  std::uint16_t code = 0;              // reset CODE
  std::vector<std::string> sides;      // diff A B: ram, eeprom or a parameter file each

  std::string sensorsFile;                       // backup --sensors FILE
  std::string dir;                               // backup --dir DIR
  unsigned jobs = 8;                             // backup --jobs N
  RestoreCheck check = RestoreCheck::Identical;  // restore --check
  bool confirmed = false;                        // restore --confirm
  double pollInterval = 10.0;                    // watch --interval, seconds

  // run --mqtt HOST[:PORT] and the options that go with it; the password is
  // not in it yet, only the file it is read from.
  std::optional<BrokerSettings> mqtt;
  std::string passwordFile;  // run --password-file

  std::string auditFile;  // --audit FILE: the audit log to write and read
  AuditAction auditAction = AuditAction::Verify;
  std::optional<std::uint16_t> auditSensor;  // audit show --sensor SERIAL
  std::string auditSince;                    // audit show --since TIME, as given

  // serve --modbus [HOST:]PORT (port 0: a free one) and --unit N.
  std::string modbusHost = "127.0.0.1";
  std::uint16_t modbusPort = 0;
  std::uint8_t modbusUnit = 1;

  // run --sparkplug GROUP[/NODE]: the records in Sparkplug B's shape.
  std::optional<SparkplugIds> sparkplug;

  // what-if and teach-assist: a recording read as evidence, the parameter
  // file of the teach table; teach-assist's share of the records a proposed
  // row is to hold (a fraction; --coverage gives it in percent) and --write.
  // teach-assist's --row N is `row`, from 1; --seconds K is `seconds`.
  std::string recordsFile;  // --records FILE
  std::string tableFile;    // --table FILE
  std::optional<double> coverage;
  bool writeTable = false;
};

// The arguments after the program's name: the options, or why they are not
// usable (status Usage, the message naming the argument and the help to read).
struct ParsedOptions {
  Options options;
  Outcome error;
};
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The options of one line of a sensors file: where the sensor is (--tcp or
// --serial, with --baud and --timeout), nothing else. The error names the
// word at fault, without a pointer to the help.
ParsedOptions ParseConnectionOptions(const std::vector<std::string>& args);

// The name a command is called by on the command line ("hwinfo").
const char* CommandName(Command command);
