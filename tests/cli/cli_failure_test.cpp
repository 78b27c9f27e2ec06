// How the command line fails: each way with its exit status and one line on
// standard error that says what failed and what to try.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/sim_orders.h"

namespace {

// Runs the command line against situations that must fail and compares exit status and error text.
// The sensor and usage tests walk tables of cases, while the tests for connections and files build
// their bad addresses and files step by step. Sim prepares or reads the simulator behind the
// suite, Cli runs the program, and ExpectOneErrorLine judges the result. The simulator outlives a
// single test, so state and order log have to be reset before a check that depends on them.
class CliFailureTest : public CliSuite {};

// One row of the sensor table. The statuses used are 4 for a sensor or setting the program will
// not work with, 5 for no answer and 6 for an error reply.
struct SensorCase {
  const char* name;
  std::vector<std::string> control;  // simulator commands before the command line runs
  // Holds no connection options, because Cli puts those for the transport in front. Options such
  // as --timeout therefore stand first here, before the command word.
  std::vector<std::string> command;
  int status;
  std::string part;  // what the error line must hold
};

TEST_F(CliFailureTest, SensorsAndLinesThatFailGiveTheirStatus) {
  // The fault rows name an order so that the failure falls in a chosen step: dropping order 8 lets
  // identification pass and stops run at the evaluation record. The timeout of 300 milliseconds
  // comes back in the message as 0.3 s. Commands that insist on --out get /dev/null, which leaves
  // no file behind.
  const std::vector<SensorCase> cases = {
      {"refused family",
       {"set family K-VEX-NA"},
       {"identify"},
       4,
       "sensor refused: Incompatible hardware detected! Please use K-VEX-NA-Vudad software "
       "version!"},
      {"refused colour sensor",
       {"set family TINTARO3"},
       {"run", "--count", "1"},
       4,
       "Please use TINTARO3-Vudad color sensor software!"},
      {"unknown family",
       {"set family ACME-77"},
       {"identify"},
       4,
       "is no sensor family this program drives"},
      {"old firmware",
       {"set firmware 130"},
       {"identify"},
       4,
       "Incompatible firmware detected! Use VELMAR-Vudad version V1.3 !"},
      {"newer firmware",
       {"set firmware 210"},
       {"identify"},
       4,
       "Please use VELMAR-Vudad version newer than V2.0 !"},
      {"silent sensor",
       {"fault drop always"},
       {"--timeout", "300", "identify"},
       5,
       "no answer within 0.3 s"},
      {"silent after identification",
       {"fault drop order 8 always"},
       {"--timeout", "300", "run", "--count", "5"},
       5,
       "asking for the evaluation record failed"},
      {"error reply", {"fault error 7 order 5 always"}, {"identify"}, 6, "error reply 7"},
      {"error reply to a set",
       {"fault error 3 order 4 always"},
       {"get", "--from", "eeprom", "--out", "/dev/null"},
       6,
       "reading SET0 from EEPROM failed"},
      {"trigger mode off",
       {},
       {"record", "--trigger", "--out", "/dev/null"},
       4,
       "the sensor sends no records by itself: its SET0 in RAM has RS-232-Mode 0; send it a "
       "set with RS-232-Mode 1 first"},
  };
  // The ten cases run on both transports, twenty runs in total, and expect the same status and
  // text whichever line carries the orders.
  for (const CliTransport transport : {CliTransport::Tcp, CliTransport::Pty}) {
    for (const SensorCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (transport == CliTransport::Tcp ? " over TCP" : " on the pty"));
      // Must come before the control commands. A family or a fault marked "always" would otherwise
      // last into the next case, and the trigger case, which has no control commands, needs the
      // reset state with RS-232-Mode 0.
      Sim("state reset");
      for (const std::string& command : c.control) Sim(command);
      ExpectOneErrorLine(Cli(transport, c.command), c.status, c.part);
    }
  }
}

// Uses the Cli overload without a transport, since these cases bring their own connection options.
// Status 3 means the line itself could not be had, as opposed to 5, where it opens and nobody
// answers.
TEST_F(CliFailureTest, LinesThatCannotBeMadeGiveNoConnection) {
  ExpectOneErrorLine(Cli({"--tcp", "127.0.0.1:1", "identify"}), 3,
                     "cannot connect to TCP 127.0.0.1 port 1 (given with --tcp): connection "
                     "refused");
  // An IPv6 address in brackets, with its port.
  ExpectOneErrorLine(Cli({"--tcp", "[::1]:1", "identify"}), 3, "cannot connect to TCP ::1 port 1");
  // The device path lies in the suite's own folder, where no such file exists, so no real serial
  // port of the machine is touched.
  ExpectOneErrorLine(Cli({"--serial", Path("no-such-tty"), "identify"}), 3,
                     "cannot open serial device " + Path("no-such-tty"));
}

// The cases with --tcp point at the running simulator, so a status 7 comes from the file and not
// from the connection.
TEST_F(CliFailureTest, FilesThatCannotBeReadOrWrittenGiveFileError) {
  const std::string tcp = "127.0.0.1:" + std::to_string(sim_->tcpPort());
  ExpectOneErrorLine(Cli({"--tcp", tcp, "send", "--to", "ram", Path("missing.ini")}), 7,
                     "Parameter file \"" + Path("missing.ini") + "\" refused");

  // A file the window refuses, for the window's reason; nothing goes to the sensor.
  const std::string file = Path("refused.ini");
  // Starts from a file the program wrote itself, so that the one value edited below is the sole
  // reason for a refusal.
  ASSERT_EQ(Cli({"--tcp", tcp, "get", "--from", "ram", "--out", file}).status, 0);
  std::string text;
  {
    // The inner scope closes the input stream before the same file is written again.
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Finds the first occurrence, which belongs to [PSET0]; that is why the expected message names
  // this section.
  const auto at = text.find("Calc-Mode = ");
  ASSERT_NE(at, std::string::npos);
  // Replaces up to, but not including, the newline, whatever value stood there. A carriage return
  // before the newline goes with the old value. 70000 lies outside the permitted 0 to 13.
  text.replace(at, text.find('\n', at) - at, "Calc-Mode = 70000");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the program reads it.
  std::ofstream(file) << text;
  // The get above left its own orders in the log; without clearing, the check below would judge
  // those as well.
  Sim("log clear");
  ExpectOneErrorLine(Cli({"--tcp", tcp, "send", "--to", "eeprom", file}), 7,
                     "[PSET0] Calc-Mode = 70000: not a whole number from 0 to 13");
  // Order 3 is the one that writes a set to EEPROM, so its absence shows that the refused file did
  // not reach the sensor.
  EXPECT_EQ(SimOrders(*sim_).find("3:"), std::string::npos) << SimOrders(*sim_);

  // The parent folder does not exist, so opening the output fails even for a user with full
  // rights.
  const std::string noFolder = Path("no-folder/out.ini");
  ExpectOneErrorLine(Cli({"--tcp", tcp, "get", "--from", "ram", "--out", noFolder}), 7,
                     "writing the parameter file \"" + noFolder + "\"");
  ExpectOneErrorLine(Cli({"--tcp", tcp, "record", "--out", Path("no-folder/r.dat")}), 7,
                     "the recorder file");
  // A settings file named on the command line has to be readable; a missing one is an error and is
  // not silently replaced by defaults.
  ExpectOneErrorLine(Cli({"--settings", Path("no-settings.ini"), "identify"}), 7,
                     "the settings file \"" + Path("no-settings.ini") + "\" cannot be read");
}

// Reads in binary so that line ends and a byte-order mark compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A parameter file get --set would keep the other set of, or send would
// send, that the reader refuses: status 7 and the reader's line, before the
// line is opened (also where no sensor answers), and the file as it was.
TEST_F(CliFailureTest, RefusedParameterFilesAreJudgedBeforeTheLineAndKept) {
  const std::string tcp = "127.0.0.1:" + std::to_string(sim_->tcpPort());
  const std::string whole = Path("whole.ini");
  ASSERT_EQ(Cli({"--tcp", tcp, "get", "--from", "ram", "--out", whole}).status, 0);
  const std::string text = ReadText(whole);
  // Edits a copy, so text stays whole for the next case. The first match is replaced, which is the
  // one in [PSET0]. EXPECT is used because ASSERT returns without a value, which a function
  // returning a string cannot do.
  const auto replaced = [&text](const std::string& line, const std::string& by) {
    std::string edited = text;
    const auto at = edited.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return edited.replace(at, line.size(), by);
  };
  struct Case {
    const char* name;
    std::string file;
    std::string part;
  };
  // "12x" must not pass as 12, and an empty value must not pass as 0. The mark's three bytes stick
  // to the opening section header, so the reader no longer finds [PSET0].
  const Case cases[] = {
      {"a value it refuses", replaced("Average = 1\r\n", "Average = 12x\r\n"),
       "[PSET0] Average = 12x: not a whole number from 0 to 65535"},
      {"an empty value", replaced("Average = 1\r\n", "Average = \r\n"),
       "[PSET0] Average = \"\": not a whole number from 0 to 65535"},
      {"a byte-order mark", "\xEF\xBB\xBF" + text, "[PSET0] section missing"},
  };
  // No sensor at all: a port nothing listens on.
  const std::string nowhere = "127.0.0.1:1";
  const std::string file = Path("kept.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs against the live simulator and against a dead port. If the line were tried
    // before the file, the dead port would give status 3 instead of 7.
    for (const std::string& line : {tcp, nowhere}) {
      SCOPED_TRACE(line);
      // Written afresh for each line, so both start from the same known bytes even if an earlier
      // run had changed the file.
      std::ofstream(file, std::ios::binary) << c.file;
      Sim("log clear");
      ExpectOneErrorLine(Cli({"--tcp", line, "get", "--from", "ram", "--set", "1", "--out", file}),
                         7, "Parameter file \"" + file + "\" refused: " + c.part);
      EXPECT_EQ(ReadText(file), c.file);
      ExpectOneErrorLine(Cli({"--tcp", line, "send", "--to", "ram", file}), 7,
                         "Parameter file \"" + file + "\" refused: " + c.part);
      // An empty log means that not even an identification order went out. This tells something
      // for the live line; for the dead port the status 7 above is the evidence.
      EXPECT_EQ(SimOrders(*sim_), "") << "the line was never opened";
    }
  }
  // A file not there yet: the other set takes the start values.
  const std::string fresh = Path("fresh.ini");
  // The file must be absent for get to fall back on start values; removing one that does not exist
  // is no error.
  std::filesystem::remove(fresh);
  ASSERT_EQ(Cli({"--tcp", tcp, "get", "--from", "ram", "--set", "1", "--out", fresh}).status, 0);
  EXPECT_NE(ReadText(fresh).find("[PSET0]\r\nPower = 0\r\n"), std::string::npos);
}

// Has no status field because each case ends with status 2.
struct UsageCase {
  std::vector<std::string> args;
  std::string part;
};

TEST_F(CliFailureTest, BadArgumentsGiveUsageWithTheHelpToRead) {
  // Many rows sit just past a limit: 32001 samples where 32000 is the most, row 22 where 21 is the
  // last. Reset codes depend on the set: 22 is valid for SET0, yet refused for SET1, which takes
  // 44 for the same purpose.
  const std::vector<UsageCase> cases = {
      {{}, "no command given; see 'velmar-vudad-cli --help'"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"--frob", "identify"}, "unknown option '--frob'"},
      {{"identify", "--bogus"},
       "unknown option '--bogus' for identify; see 'velmar-vudad-cli "
       "identify --help'"},
      {{"run", "--count", "0"}, "--count takes a whole number of records from 1, not '0'"},
      {{"run", "--count", "5", "--seconds", "1"}, "--count and --seconds exclude each other"},
      {{"run", "--format", "xml"}, "--format takes csv or jsonl, not 'xml'"},
      {{"get", "--out", "x.ini"}, "--from ram|eeprom is missing"},
      {{"get", "--from", "flash", "--out", "x.ini"}, "--from takes ram or eeprom, not 'flash'"},
      {{"send", "--to", "ram"}, "the parameter FILE is missing"},
      {{"record", "--trigger"}, "--out FILE is missing"},
      {{"record", "--out", "r.dat", "--interval", "-1"}, "--interval takes seconds"},
      {{"record", "--out", "r.dat", "--samples", "0"},
       "--samples takes a number from 1 to 32000, not '0'"},
      {{"record", "--out", "r.dat", "--samples", "32001"},
       "--samples takes a number from 1 to 32000, not '32001'"},
      {{"teach", "--set", "2", "3"}, "--set takes 0 or 1, not '2'"},
      {{"teach", "--set", "0", "22"}, "ROW is a teach-table row from 0 to 21, not '22'"},
      {{"reset", "--set", "1"}, "the reset CODE is missing"},
      // Codes that would send nothing, or reset the other set's spectra.
      {{"reset", "--set", "0", "7"},
       "CODE for SET0 is 0 to 4 (the stored spectrum of that teach vector) or 22 (all of "
       "SET0's), not 7"},
      {{"reset", "--set", "0", "44"}, "or 22 (all of SET0's), not 44"},
      {{"reset", "--set", "0", "30"}, "or 22 (all of SET0's), not 30"},
      {{"reset", "--set", "1", "22"}, "or 44 (all of SET1's), not 22"},
      {{"reset", "--set", "1", "5"}, "or 44 (all of SET1's), not 5"},
      {{"reset", "--set", "1", "50"}, "or 44 (all of SET1's), not 50"},
      {{"--tcp", "host:99999", "identify"}, "the port is a number from 1 to 65535, not '99999'"},
      {{"--tcp", "127.0.0.1:", "identify"}, "--tcp: no port after ':' in '127.0.0.1:'"},
      {{"--tcp", "[::1]:", "identify"}, "--tcp: no port after ':' in '[::1]:'"},
      {{"--tcp", "host:1:5", "identify"},
       "--tcp: 'host:1:5' is neither HOST[:PORT] nor an IPv6 address"},
      {{"--tcp", "h", "--serial", "1", "identify"}, "--tcp and --serial exclude each other"},
      {{"--serial", "300", "identify"}, "a port number is from 1 to 256, not 300"},
      {{"--baud", "1234", "identify"}, "--baud takes 9600, 19200, 38400, 57600 or 115200"},
      {{"--tcp", "h", "--baud", "9600", "identify"}, "--baud is for the serial line"},
      {{"--timeout", "0", "identify"}, "--timeout takes milliseconds from 1 to 600000"},
      {{"identify", "--timeout"}, "option --timeout needs a value"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult r = Cli(c.args);
    ExpectOneErrorLine(r, 2, c.part);
    // Standard output stays empty on a usage error, so a script that reads it does not take an
    // error text for data.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// Help that was asked for is a success: status 0, with the text on standard output and nothing on
// standard error.
TEST_F(CliFailureTest, HelpTellsCommandsAndStatuses) {
  const CliResult help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.err.empty());
  for (const char* part : {"usage: velmar-vudad-cli", "identify [--json]", "hwinfo --out FILE",
                           "  4  sensor refused", "  7  file error"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  // With a command in front, --help gives that command's own usage; [LINE] shows that connection
  // options belong before the command.
  const CliResult run = Cli({"run", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: velmar-vudad-cli [LINE] run [--count N | --seconds S]"),
            std::string::npos)
      << run.out;
}

}  // namespace
