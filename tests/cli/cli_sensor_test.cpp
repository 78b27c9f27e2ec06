// The command line against the simulated sensor, over TCP and over the
// pseudo-terminal: identification, parameter files both ways, the record
// stream, and an end by SIGTERM in the middle of it.

#include <signal.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <regex>
#include <string>

#include "cli/cli_fixture.h"
#include "files/parameter_file.h"
#include "support/sim_orders.h"

namespace {

// Little-endian word `word` of a record given as hex, set to value.
std::string WithWord(std::string hex, std::size_t word, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::array<unsigned, 2> bytes = {value & 0xFFu, value >> 8};
  for (std::size_t i = 0; i < 2; ++i) {
    hex[4 * word + 2 * i] = kDigits[bytes[i] >> 4];
    hex[4 * word + 2 * i + 1] = kDigits[bytes[i] & 0xFu];
  }
  return hex;
}

class CliSensorTest : public CliTransportTest {
 protected:
  static unsigned MarkedPower(int set) { return 321u + static_cast<unsigned>(set); }

  // The simulator's four records of a memory ("ram" or "ee"), as hex: both
  // sets, then both tables.
  static std::array<std::string, 4> Records(const std::string& memory) {
    std::array<std::string, 4> records;
    for (int i = 0; i < 4; ++i) records[i] = Sim("get " + memory + " " + std::to_string(i));
    return records;
  }

  // Gives the records values unlike the start values, also in the words a
  // parameter file does not carry (Aux-Flag, Structure-Group, rows 21 to 30,
  // VLEN, GROUP), all within the limits the window normalises a set to.
  static void Mark(const std::string& memory) {
    const auto records = Records(memory);
    for (int set = 0; set < 2; ++set) {
      std::string values = WithWord(records[set], 0, MarkedPower(set));  // Power
      values = WithWord(values, 9, 5u + set);                            // Max-Vector-No
      values = WithWord(values, 13, 600u + set);                         // Spectra Area-Split
      values = WithWord(values, 19, 250u + set);                         // Hold-Time [ms]
      values = WithWord(values, 20, 0);                                  // Aux-Flag
      values = WithWord(values, 21, 1);                                  // Structure-Group
      Sim("set " + memory + " " + std::to_string(set) + " " + values);
      std::string table = WithWord(records[2 + set], 3 * 8 + 0, 1000u + set);  // row 3 FREQ
      table = WithWord(table, 3 * 8 + 3, 0x5150u + set);                       // row 3 VLEN
      table = WithWord(table, 25 * 8 + 1, 0x1234u + set);                      // row 25 AMPL
      Sim("set " + memory + " " + std::to_string(2 + set) + " " + table);
    }
  }
};

// When a record arrived, in UTC to the millisecond: "2027-01-03T08:41:53.123Z".
bool IsRecordTime(const std::string& text) {
  static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  return std::regex_match(text, time);
}

QJsonObject JsonLine(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  EXPECT_TRUE(doc.isObject()) << line;
  return doc.object();
}

TEST_P(CliSensorTest, IdentifiesTheSensorAsTextAndAsJson) {
  const CliResult text = Cli({"identify"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.err.empty()) << text.err;
  EXPECT_NE(text.out.find("family:           VELMAR-PX3\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("serial number:    1234\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("firmware:         205\n"), std::string::npos) << text.out;

  const CliResult json = Cli({"identify", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Lines lines = SplitLines(json.out);
  ASSERT_EQ(lines.whole.size(), 1u) << json.out;
  const QJsonObject o = JsonLine(lines.whole[0]);
  EXPECT_EQ(o["family"].toString(), "VELMAR-PX3");
  EXPECT_TRUE(o["version"].toString().startsWith("VELMAR-PX3.")) << lines.whole[0];
  EXPECT_EQ(o["serial_number"].toInt(), 1234);
  EXPECT_EQ(o["firmware"].toInt(), 205);
  EXPECT_EQ(o["hardware_type"].toInt(), 3);
  EXPECT_EQ(o["pixels"].toInt(), 1024);
  EXPECT_EQ(o["limits"].toObject()["max_vect"].toInt(), 21);
  // Each time the identification's orders and nothing after them: echo, version, hardware.
  EXPECT_EQ(SimOrders(*sim_), "5:0 7:0 10:0 5:0 7:0 10:0");
}

TEST_P(CliSensorTest, GetThenSendLeavesEveryRecordByteForByte) {
  for (const std::string memory : {"ram", "ee"}) {
    const std::string name = memory == "ram" ? "ram" : "eeprom";
    // Records unlike the start values, words the file does not carry included.
    Mark(memory);
    const auto before = Records(memory);
    const std::string file = Path("para-" + name + ".ini");
    const CliResult got = Cli({"get", "--from", name, "--out", file});
    ASSERT_EQ(got.status, 0) << got.err;

    // The window's reader takes the file, with what the sensor holds.
    SensorParameters content{};
    EXPECT_FALSE(ReadParaFile(file, content).has_value());
    EXPECT_EQ(content.set(1).Power, MarkedPower(1));

    Sim("log clear");
    const CliResult sent = Cli({"send", "--to", name, file});
    ASSERT_EQ(sent.status, 0) << sent.err;
    const std::string log = SimOrders(*sim_);
    // Both sets with their tables went to the sensor.
    const std::string order = memory == "ram" ? "1" : "3";
    EXPECT_NE(log.find(order + ":0 " + order + ":2 "), std::string::npos) << log;
    EXPECT_NE(log.find(order + ":1 " + order + ":3"), std::string::npos) << log;
    EXPECT_EQ(Records(memory), before) << memory;
  }
}

// One set: the other stays as the file had it, and only that set goes back.
TEST_P(CliSensorTest, OneSetLeavesTheOtherAsItWas) {
  const std::string file = Path("one-set.ini");
  ASSERT_EQ(Cli({"get", "--from", "ram", "--out", file}).status, 0);
  Mark("ram");
  ASSERT_EQ(Cli({"get", "--from", "ram", "--set", "1", "--out", file}).status, 0);
  SensorParameters content{};
  ASSERT_FALSE(ReadParaFile(file, content).has_value());
  EXPECT_NE(content.set(0).Power, MarkedPower(0));
  EXPECT_EQ(content.set(1).Power, MarkedPower(1));

  Sim("log clear");
  ASSERT_EQ(Cli({"send", "--to", "eeprom", "--set", "1", file}).status, 0);
  const std::string log = SimOrders(*sim_);
  EXPECT_NE(log.find("3:1 3:3"), std::string::npos) << log;
  EXPECT_EQ(log.find("3:0"), std::string::npos) << log;
  // SET1's Power in EEPROM is the file's.
  const std::string ee1 = Sim("get ee 1");
  EXPECT_EQ(ee1, WithWord(ee1, 0, MarkedPower(1)));
}

// The codes that act on the set reach the sensor with the window's argument
// and say so in the window's words; the others are refused before the line
// opens (the usage table of the failure tests).
TEST_P(CliSensorTest, ResetSendsTheCodesThatActOnTheSet) {
  struct Case {
    const char* set;
    const char* code;
    const char* order;
    const char* text;
  };
  const Case cases[] = {
      {"0", "3", "11:3", "RESET RAM-spectra: 3  -> Ok!\n"},
      {"1", "2", "11:7", "RESET RAM-spectra: 2  -> Ok!\n"},
      {"0", "22", "11:22", "RESET RAM-spectra SET0: 0..4  -> Ok!\n"},
      {"1", "44", "11:44", "RESET RAM-spectra SET1: 5..9  -> Ok!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.code);
    Sim("log clear");
    const CliResult r = Cli({"reset", "--set", c.set, c.code});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.text);
    const std::string log = SimOrders(*sim_);
    EXPECT_TRUE(log.ends_with(std::string(" 10:0 ") + c.order)) << log;
  }
}

TEST_P(CliSensorTest, RunGivesOneParseableLinePerRecord) {
  const CliResult r = Cli({"run", "--count", "1000", "--format", "jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Lines lines = SplitLines(r.out);
  ASSERT_EQ(lines.whole.size(), 1000u);
  EXPECT_TRUE(lines.rest.empty());
  unsigned previous = 0;
  for (std::size_t i = 0; i < lines.whole.size(); ++i) {
    const QJsonObject o = JsonLine(lines.whole[i]);
    ASSERT_EQ(o.size(), 14) << lines.whole[i];
    EXPECT_TRUE(IsRecordTime(o["time"].toString().toStdString())) << lines.whole[i];
    EXPECT_EQ(o["results"].toArray().size(), 5);
    EXPECT_EQ(o["positions"].toArray().size(), 8);
    // The sensor's record counter: every record once, in order.
    const auto level = static_cast<unsigned>(o["level"].toInt());
    if (i > 0) {
      EXPECT_EQ(level, previous + 1) << i;
    }
    previous = level;
  }

  const CliResult csv = Cli({"run", "--count", "3"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const Lines csvLines = SplitLines(csv.out);
  ASSERT_EQ(csvLines.whole.size(), 4u) << csv.out;
  EXPECT_EQ(csvLines.whole[0].substr(0, 32), "level,hit_vector,freq,ampl,area,");
  EXPECT_TRUE(csvLines.whole[0].ends_with(",position_8,time")) << csvLines.whole[0];
  for (std::size_t i = 1; i < csvLines.whole.size(); ++i) {
    const std::string& line = csvLines.whole[i];
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 24) << line;
    EXPECT_TRUE(IsRecordTime(line.substr(line.rfind(',') + 1))) << line;
  }
}

TEST_P(CliSensorTest, SigtermEndsRunAfterAWholeLineWithStatusZero) {
  for (const int signal : {SIGTERM, SIGINT}) {
    CliProcess run(On({"run", "--format", "jsonl"}), CliEnvironment(dir_.string()));
    ASSERT_TRUE(run.WaitForLines(200));
    const CliResult r = run.Stop(signal);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const Lines lines = SplitLines(r.out);
    EXPECT_GE(lines.whole.size(), 200u);
    EXPECT_TRUE(lines.rest.empty()) << lines.rest;
    for (const std::string& line : lines.whole) ASSERT_EQ(JsonLine(line).size(), 14) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, CliSensorTest,
                         testing::Values(CliTransport::Tcp, CliTransport::Pty), TransportName);

}  // namespace
