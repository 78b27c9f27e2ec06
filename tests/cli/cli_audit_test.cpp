// The audit log of the command line against the simulated sensor: every
// command that changes the sensor writes its line, done or failed, with the
// fields before and after; audit verify and show read it; a log that cannot
// be written is told and, where the settings require it, stops the change.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/sim_orders.h"

namespace {

QJsonObject JsonOf(const std::string& line) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

std::string Hex4(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::array<unsigned, 2> bytes = {value & 0xFFu, value >> 8};
  std::string hex;
  for (const unsigned b : bytes) hex += std::string{kDigits[b >> 4], kDigits[b & 0xFu]};
  return hex;
}

class CliAuditTest : public CliSuite {
 protected:
  void SetUp() override {
    CliSuite::SetUp();
    log_ = Path("audit-" + std::to_string(++count_) + ".jsonl");
  }

  CliResult Audited(std::vector<std::string> command) {
    std::vector<std::string> args = {"--audit", log_};
    args.insert(args.end(), command.begin(), command.end());
    return Cli(CliTransport::Tcp, args);
  }

  std::vector<std::string> LogLines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::string Settings(const std::string& audit) {
    const std::string path = Path("settings-" + std::to_string(++count_) + ".ini");
    std::ofstream(path) << "[CONNECTION]\nCOMM TYPE = 0\nRS232 PORT = 1\nRS232 BAUDRATE = 4\n"
                           "IP ADDRESS = \"\"\nPORT NUMBER = \"5000\"\n\n[AUDIT]\n"
                        << audit;
    return path;
  }

  std::string log_;
  static inline int count_ = 0;
};

// Each command that changes the sensor, as the sensor takes it and as it fails.
TEST_F(CliAuditTest, EveryChangingCommandWritesItsLine) {
  const std::string file = Path("audit-para.ini");
  ASSERT_EQ(Audited({"get", "--from", "ram", "--out", file}).status, 0);
  // The sensor's SET0 Power unlike the file's: the line tells both.
  const std::string set0 = Sim("get ram 0");
  const unsigned filePower = std::stoul(set0.substr(2, 2) + set0.substr(0, 2), nullptr, 16);
  Sim("set ram 0 " + Hex4(777) + set0.substr(4));

  struct Case {
    std::vector<std::string> command;
    const char* fault;  // a fault rule for the change's order, or nullptr
    int status;
    std::vector<const char*> lines;  // "change memory set outcome" of each line
  };
  const std::vector<Case> cases = {
      {{"send", "--to", "ram", "--set", "0", file}, nullptr, 0, {"send RAM 0 done"}},
      {{"send", "--to", "eeprom", file}, nullptr, 0, {"send EEPROM 0 done", "send EEPROM 1 done"}},
      {{"teach", "--set", "1", "3"}, nullptr, 0, {"teach RAM 1 done"}},
      {{"reset", "--set", "0", "22"}, nullptr, 0, {"reset RAM 0 done"}},
      {{"reset", "--set", "1", "2"}, nullptr, 0, {"reset RAM 1 done"}},
      {{"send", "--to", "ram", "--set", "1", file},
       "fault error 3 order 1",
       6,
       {"send RAM 1 failed"}},
      {{"teach", "--set", "0", "2"}, "fault error 3 order 6", 6, {"teach RAM 0 failed"}},
      {{"reset", "--set", "0", "1"}, "fault error 3 order 11", 6, {"reset RAM 0 failed"}},
  };
  std::size_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.front() + " " + c.command[2] + (c.fault ? " failing" : ""));
    if (c.fault) Sim(c.fault);
    const CliResult r = Audited(c.command);
    Sim("fault clear");
    EXPECT_EQ(r.status, c.status) << r.err;
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), written + c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const QJsonObject line = JsonOf(lines[written + i]);
      const std::string got = line["change"].toString().toStdString() + " " +
                              line["memory"].toString().toStdString() + " " +
                              std::to_string(line["set"].toInt()) + " " +
                              line["outcome"].toString().toStdString();
      EXPECT_EQ(got, c.lines[i]);
      EXPECT_EQ(line["program"].toString(), "velmar-vudad-cli");
      EXPECT_EQ(line["serial_number"].toInt(), 1234);
      EXPECT_FALSE(line["user"].toString().isEmpty());
      EXPECT_FALSE(line["host"].toString().isEmpty());
      EXPECT_EQ(line["failure"].isNull(), c.status == 0) << lines[written + i];
    }
    written = lines.size();
  }
  const auto lines = LogLines();
  // SEND: each field that differed, before and after (the set also goes
  // through the window's normalisation, which changes words of the
  // simulator's start values too).
  const auto field = [](const std::string& line, const QString& name) {
    for (const auto f : JsonOf(line)["changes"].toArray()) {
      if (f.toObject()["field"] == name) return f.toObject();
    }
    return QJsonObject();
  };
  const QJsonObject power = field(lines[0], "SET0 Power");
  EXPECT_EQ(power["before"].toInt(), 777) << lines[0];
  EXPECT_EQ(power["after"].toInt(), static_cast<int>(filePower)) << lines[0];
  // EEPROM held the file's Power already.
  EXPECT_TRUE(field(lines[1], "SET0 Power").isEmpty()) << lines[1];
  // TEACH: the row as the sensor held it, and as it sent it back.
  const QJsonObject taught = JsonOf(lines[3])["changes"].toArray()[0].toObject();
  EXPECT_EQ(taught["field"].toString(), "SET1 row 4");
  EXPECT_TRUE(taught["before"].isObject()) << lines[3];
  EXPECT_TRUE(taught["after"]["FREQ"].isDouble()) << lines[3];
  // RESET of a whole set: its five stored spectra.
  EXPECT_EQ(JsonOf(lines[4])["changes"].toArray().size(), 5);

  const CliResult verified = Cli({"--audit", log_, "audit", "verify"});
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_NE(verified.out.find(std::to_string(lines.size()) + " lines, the chain holds"),
            std::string::npos)
      << verified.out;
}

TEST_F(CliAuditTest, VerifyNamesTheLineChangedAndShowSelects) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Audited({"reset", "--set", "0", "1"}).status, 0);
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);

  const CliResult shown = Cli({"--audit", log_, "audit", "show", "--sensor", "1234"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(Occurrences(shown.out, "reset RAM SET0  sensor 1234"), 3u) << shown.out;
  EXPECT_EQ(Occurrences(shown.out, "stored spectrum 1: ? -> cleared"), 3u) << shown.out;
  EXPECT_EQ(Cli({"--audit", log_, "audit", "show", "--sensor", "4321"}).out, "");
  EXPECT_EQ(Cli({"--audit", log_, "audit", "show", "--since", "2999-01-01"}).out, "");
  EXPECT_EQ(Occurrences(Cli({"--audit", log_, "audit", "show", "--since", "2000-01-01"}).out,
                        "sensor 1234"),
            3u);
  ExpectOneErrorLine(Cli({"audit", "show", "--since", "soon"}), 2, "--since");

  // The second line's outcome turned, as someone hiding a failure might.
  lines[1].replace(lines[1].find("\"done\""), 6, "\"fail\"");
  {
    std::ofstream out(log_, std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
  }
  const CliResult broken = Cli({"audit", "verify", log_});
  ExpectOneErrorLine(broken, 23, "fails at line 2");
  ExpectOneErrorLine(Cli({"audit", "verify", Path("no-such-log")}), 7, "no-such-log");
}

TEST_F(CliAuditTest, TheSettingsFileMovesTheLogAndCanRequireIt) {
  // A relative log file is taken from the settings file's folder.
  const std::string moved = Settings("Log file = \"moved-audit.jsonl\"\n");
  ASSERT_EQ(Cli(CliTransport::Tcp, {"--settings", moved, "reset", "--set", "0", "1"}).status, 0);
  std::ifstream in(Path("moved-audit.jsonl"));
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line.find("\"change\":\"reset\"") != std::string::npos);

  // A log that cannot be written (its folder is a plain file): told, and the
  // change goes on...
  std::ofstream(Path("plain")) << "x";
  const std::string unwritable = "Log file = \"" + Path("plain") + "/audit.jsonl\"\n";
  Sim("log clear");
  const CliResult told =
      Cli(CliTransport::Tcp, {"--settings", Settings(unwritable), "teach", "--set", "0", "1"});
  EXPECT_EQ(told.status, 0) << told.err;
  EXPECT_NE(told.err.find("cannot be written"), std::string::npos) << told.err;
  EXPECT_NE(SimOrders(*sim_).find("6:1"), std::string::npos);

  // ... unless the settings require the log: then nothing reaches the sensor.
  Sim("log clear");
  const CliResult stopped =
      Cli(CliTransport::Tcp,
          {"--settings", Settings(unwritable + "Required = 1\n"), "teach", "--set", "0", "1"});
  ExpectOneErrorLine(stopped, 22, "nothing was changed");
  EXPECT_EQ(SimOrders(*sim_).find("6:"), std::string::npos);
}

}  // namespace
