// diff against the simulated sensor: RAM against EEPROM after a change
// through the simulator's control socket, parameter files, and the exit
// statuses of diff(1).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "model/captions.h"
#include "support/sim_orders.h"

namespace {

// Little-endian word `word` of a record given as hex.
unsigned Word(const std::string& hex, std::size_t word) {
  // `at` counts hex digits, and a word takes four of them, low byte first: for "2C01" word 0 is
  // 0x2C | 0x01 << 8 = 300.
  const auto byte = [&](std::size_t at) { return std::stoul(hex.substr(at, 2), nullptr, 16); };
  return static_cast<unsigned>(byte(4 * word) | (byte(4 * word + 2) << 8));
}

// Works on its own copy of the record, so calls can be nested to change several words while the
// caller's string keeps the old values. The value must fit 16 bits, because the high byte indexes
// kDigits without a mask. 250 is written as "FA00".
std::string WithWord(std::string hex, std::size_t word, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::array<unsigned, 2> bytes = {value & 0xFFu, value >> 8};
  for (std::size_t i = 0; i < 2; ++i) {
    hex[4 * word + 2 * i] = kDigits[bytes[i] >> 4];
    hex[4 * word + 2 * i + 1] = kDigits[bytes[i] & 0xFu];
  }
  return hex;
}

// Text left after the last newline fails the test, so each line compared is one the program
// finished.
std::vector<std::string> OutLines(const CliResult& r) {
  const Lines lines = SplitLines(r.out);
  EXPECT_TRUE(lines.rest.empty()) << r.out;
  return lines.whole;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Adds nothing to its base; the name of its own lets the instantiation at the end of the file run
// these tests once for each transport.
class CliDiffTest : public CliTransportTest {};

TEST_P(CliDiffTest, RamAgainstEepromNamesExactlyTheFieldsChanged) {
  // The two memories must start out equal, otherwise the differences found later could not be put
  // down to the words changed here.
  const CliResult equal = Cli({"diff", "ram", "eeprom"});
  EXPECT_EQ(equal.status, 0) << equal.err;
  EXPECT_EQ(equal.out, "");
  EXPECT_EQ(equal.err, "");

  // In RAM only: SET0's Calc-Mode and Structure-Group (a word no file
  // carries), SET1's row 4 EXPT and row 26 AMPL (a row beyond the grid).
  const std::string set0 = Sim("get ram 0");
  const std::string table1 = Sim("get ram 3");
  const unsigned calcMode = Word(set0, 5);
  // Mode 13 is written below, so the present mode must be another one for the change to show.
  ASSERT_LT(calcMode, 13u);
  // A table row is eight words and rows are named from 1, so row 4 starts at word 24 and its EXPT
  // is word 28. In the same way the AMPL of row 26 is word 25 * 8 + 1 = 201.
  const unsigned expt = Word(table1, 3 * 8 + 4);
  const unsigned ampl = Word(table1, 25 * 8 + 1);
  Sim("set ram 0 " + WithWord(WithWord(set0, 5, 13), 21, 1));
  Sim("set ram 3 " + WithWord(WithWord(table1, 3 * 8 + 4, expt + 250), 25 * 8 + 1, ampl + 1));
  // Forgets the orders sent so far, so that the list checked further down holds those of the next
  // diff alone.
  Sim("log clear");

  const CliResult r = Cli({"diff", "eeprom", "ram"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  // Builds the text expected for an exposure, the raw value and then its hundredths: 1250 becomes
  // "1250 (12.50)". The %02u keeps a leading zero, as in 1005 and 10.05.
  const auto hundredths = [](unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%02u", v / 100, v % 100);
    return std::to_string(v) + " (" + text + ")";
  };
  // Comparing whole vectors fixes the order, sets first and rows within them, and fails on any
  // line too many. EEPROM is the first side, so its values stand left of the arrow.
  EXPECT_EQ(
      OutLines(r),
      (std::vector<std::string>{
          "SET0 Calc-Mode: " + std::to_string(calcMode) + " (" + std::string(szCalcMode[calcMode]) +
              ") -> 13 (" + std::string(szCalcMode[13]) + ")",
          "SET0 Structure-Group: 0 (GROUP = OFF) -> 1 (GROUP = ON)",
          "SET1 row 4 EXPT: " + hundredths(expt) + " -> " + hundredths(expt + 250),
          "SET1 row 26 AMPL: " + std::to_string(ampl) + " -> " + std::to_string(ampl + 1),
      }));
  // Both memories read, both sets with their tables, and nothing written.
  EXPECT_EQ(SimOrders(*sim_), "5:0 7:0 10:0 4:0 4:2 4:1 4:3 2:0 2:2 2:1 2:3");

  const CliResult one = Cli({"diff", "eeprom", "ram", "--set", "1"});
  EXPECT_EQ(one.status, 1) << one.err;
  EXPECT_EQ(OutLines(one).size(), 2u) << one.out;

  const CliResult json = Cli({"diff", "eeprom", "ram", "--json"});
  EXPECT_EQ(json.status, 1) << json.err;
  QJsonParseError error{};
  const QJsonObject o =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
  EXPECT_EQ(o["a"]["memory"].toString(), "EEPROM");
  EXPECT_EQ(o["b"]["memory"].toString(), "RAM");
  EXPECT_EQ(o["b"]["serial"].toString(), "1234");
  EXPECT_EQ(o["b"]["family"].toString(), "VELMAR-PX3");
  EXPECT_FALSE(o["b"]["time"].toString().isEmpty());
  const QJsonArray list = o["differences"].toArray();
  // An ASSERT, because the entries are then taken by index. The last one is row 26, counted from 1
  // as in the text output.
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0]["name"].toString(), "Calc-Mode");
  EXPECT_EQ(list[0]["after"].toInt(), 13);
  EXPECT_EQ(list[3]["row"].toInt(), 26);
  EXPECT_TRUE(o["notCompared"].toArray().isEmpty());
}

TEST_P(CliDiffTest, AgainstAFileTheWordsItDoesNotCarryAreSaidOnce) {
  const std::string file = Path("diff-ram.ini");
  ASSERT_EQ(Cli({"get", "--from", "ram", "--out", file}).status, 0);
  // Changed only where a parameter file does not look.
  const std::string set1 = Sim("get ram 1");
  // Flipping the lowest bit gives a different value whatever the word holds, and cannot overflow.
  Sim("set ram 1 " + WithWord(set1, 20, Word(set1, 20) ^ 1u));

  const CliResult same = Cli({"diff", file, "ram"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(Occurrences(same.err, "\n"), 1) << same.err;
  EXPECT_NE(same.err.find("not compared, a parameter file does not carry them: Aux-Flag, "
                          "Structure-Group, VLEN, GROUP, teach rows 22 to 31"),
            std::string::npos)
      << same.err;

  // Built from the record as first read, so word 20 returns to its old value and word 0 is the
  // only one that differs from the file.
  Sim("set ram 1 " + WithWord(set1, 0, Word(set1, 0) + 1));
  const CliResult changed = Cli({"diff", file, "ram", "--set", "1"});
  EXPECT_EQ(changed.status, 1) << changed.err;
  EXPECT_EQ(OutLines(changed),
            (std::vector<std::string>{"SET1 Power: " + std::to_string(Word(set1, 0)) + " -> " +
                                      std::to_string(Word(set1, 0) + 1)}));
}

TEST_F(CliSuite, DiffEndsWithTheStatusesOfDiffAndOfTheProgram) {
  const std::string a = Path("diff-a.ini");
  ASSERT_EQ(Cli(CliTransport::Tcp, {"get", "--from", "ram", "--out", a}).status, 0);
  std::string text;
  {
    std::ifstream in(a, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The leading newline ties the match to the start of a line, so a key that merely ends in
  // "Power" is not taken. It finds the first such line in the file.
  const auto at = text.find("\nPower = ");
  ASSERT_NE(at, std::string::npos);
  const std::string b = Path("diff-b.ini");
  // The head ends with the \r of the line before, and the new text brings its \n. The search from
  // at + 1 finds the \r\n that ends the old Power line, so only the value is exchanged.
  std::ofstream(b, std::ios::binary)
      << text.substr(0, at) + "\nPower = 999" + text.substr(text.find("\r\n", at + 1));
  const std::string refused = Path("diff-refused.ini");
  std::ofstream(refused, std::ios::binary) << "[PSET0]\r\nPower = 1\r\n\r\n";

  // Two files need no sensor: a line that cannot open is never tried.
  const std::vector<std::string> noSensor = {"--tcp", "127.0.0.1:1"};
  // Puts the connection options ahead of the command, on a copy of the arguments.
  const auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), noSensor.begin(), noSensor.end());
    return Cli(args);
  };
  EXPECT_EQ(with({"diff", a, a}).status, 0);
  const CliResult different = with({"diff", a, b});
  EXPECT_EQ(different.status, 1) << different.err;
  EXPECT_EQ(OutLines(different).size(), 1u) << different.out;
  ExpectOneErrorLine(with({"diff", a, refused}), 7, "[PSET0] Exposure-Time: key missing");
  // A refused file is told before the line opens, as for send.
  ExpectOneErrorLine(with({"diff", refused, "ram"}), 7, "refused");
  // Here the file is good and a sensor is needed, so the line is tried and its failure gives
  // status 3 instead of the 7 of a refused file.
  ExpectOneErrorLine(with({"diff", a, "ram"}), 3, "");
  ExpectOneErrorLine(Cli({"diff", "ram"}), 2, "two sides");
  ExpectOneErrorLine(Cli({"diff", "ram", "eeprom", "--set", "2"}), 2, "--set");
  ExpectOneErrorLine(Cli({"diff", "ram", "eeprom", a}), 2, "unexpected argument");
}

// Runs each TEST_P above over TCP and over the pseudo-terminal, with TransportName supplying the
// last part of the test's name.
INSTANTIATE_TEST_SUITE_P(Transports, CliDiffTest,
                         testing::Values(CliTransport::Tcp, CliTransport::Pty), TransportName);

}  // namespace
