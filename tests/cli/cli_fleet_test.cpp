// backup, restore and watch against simulated sensors: twenty of them backed
// up side by side with one that never answers, a backup written into another
// sensor of the same type and refused by one of another family, and a change
// made through the simulator's control socket told by watch.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_process.h"
#include "files/backup_file.h"
#include "support/deaf_listener.h"
#include "support/sim_orders.h"
#include "support/sim_process.h"

namespace {

namespace fs = std::filesystem;

// Runs backup, restore and watch against a fleet of simulators shared by the suite, then checks
// usage errors in a separate group that needs no simulator. A sensor's index ties everything
// together: it selects the simulator, its port and, added to the first serial number, the name of
// its backup file. Tests alter memories and inject faults through Sim, run the program, and
// compare its output, its files and the simulator's order log. Because the simulators live on
// between tests, a fault or family set for one check is taken back afterwards.
constexpr int kSensors = 20;
constexpr int kSilent = 7;  // the one that never answers
// Sensor i has serial number 100 + i, and its backup is named after that: sensor 3 is saved as
// 103.ini.
constexpr int kFirstSerial = 100;

std::string Tcp(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

// Word `word` of a record given as hex (little-endian), as a number.
unsigned Word(const std::string& hex, std::size_t word) {
  // A word takes four hex digits with the low byte first, so the two pairs are swapped before
  // parsing: "4101" becomes "0141", which is 321. The string must hold at least 4 * word + 4
  // digits.
  return static_cast<unsigned>(
      std::stoul(hex.substr(4 * word + 2, 2) + hex.substr(4 * word, 2), nullptr, 16));
}
// The inverse of Word, working on its own copy of the record. 321 is 0x0141, split into the bytes
// 0x41 and 0x01 and written as "4101". The value must fit in 16 bits, because the high byte is not
// masked before its digits are looked up.
std::string WithWord(std::string hex, std::size_t word, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const unsigned bytes[] = {value & 0xFFu, value >> 8};
  for (std::size_t i = 0; i < 2; ++i) {
    hex[4 * word + 2 * i] = kDigits[bytes[i] >> 4];
    hex[4 * word + 2 * i + 1] = kDigits[bytes[i] & 0xFu];
  }
  return hex;
}

// Starting twenty processes for each test would be slow, so they are static and started once for
// the suite.
class CliFleetTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps the folders of test runs going on at the same time apart.
    dir_ = fs::temp_directory_path() / ("velmar-fleet-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "velmar-vudad");
    for (int i = 0; i < kSensors; ++i) {
      if (i == kSilent) {
        // The empty slot keeps index and serial number in step for the sensors after it; code that
        // walks sims_ has to expect the null.
        sims_.push_back(nullptr);
        continue;
      }
      sims_.push_back(std::make_unique<SimProcess>(
          std::vector<std::string>{"--serial", std::to_string(kFirstSerial + i)}));
    }
    silent_ = std::make_unique<DeafListener>(false);
  }
  static void TearDownTestSuite() {
    sims_.clear();
    silent_.reset();
    // With an error code, remove_all reports a failure instead of throwing, so a leftover file
    // cannot turn cleanup into a failed suite.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Start failures are reported here rather than at suite start: a fatal failure in SetUp keeps
  // the test body from running against a simulator that is not there.
  void SetUp() override {
    for (const auto& sim : sims_) {
      if (sim) {
        ASSERT_TRUE(sim->started()) << sim->error();
      }
    }
  }

  // The silent sensor has no simulator to ask, so its port comes from the listener; going through
  // sims_ would dereference null.
  static int Port(int i) { return i == kSilent ? silent_->port() : sims_[i]->tcpPort(); }
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }
  static QProcessEnvironment Env() { return CliEnvironment(dir_.string()); }
  static CliResult Cli(const std::vector<std::string>& args) { return RunCli(args, Env(), 60000); }
  // Returns what follows "OK ": "OK 4101" gives "4101", and a bare "OK" gives an empty string.
  // Another reply fails the test but does not stop it.
  static std::string Sim(SimProcess& sim, const std::string& command) {
    const std::string reply = sim.command(command);
    EXPECT_TRUE(reply == "OK" || reply.starts_with("OK ")) << command << ": " << reply;
    return reply.size() > 3 ? reply.substr(3) : std::string();
  }
  // The simulator's four records of a memory ("ram" or "ee"): both sets, both tables.
  static std::vector<std::string> Records(SimProcess& sim, const std::string& memory) {
    // Records 0 and 1 are the parameter sets SET0 and SET1, 2 and 3 the tables. The order matters
    // to callers that pick a record by index.
    std::vector<std::string> records;
    for (int i = 0; i < 4; ++i)
      records.push_back(Sim(sim, "get " + memory + " " + std::to_string(i)));
    return records;
  }
  // A backup of sensor i into its own folder; the file's path.
  static std::string BackUp(int i) {
    const std::string dir = Path("one-" + std::to_string(i));
    const CliResult r = Cli({"--tcp", Tcp(Port(i)), "backup", "--dir", dir});
    EXPECT_EQ(r.status, 0) << r.err;
    // The program names the file by the serial number it read from the sensor, so a right path
    // also shows that the right sensor answered. Standard output must be this path and a newline,
    // nothing else.
    const std::string path = (fs::path(dir) / (std::to_string(kFirstSerial + i) + ".ini")).string();
    EXPECT_EQ(r.out, path + "\n");
    return path;
  }

  static std::vector<std::unique_ptr<SimProcess>> sims_;
  static std::unique_ptr<DeafListener> silent_;
  static fs::path dir_;
};

std::vector<std::unique_ptr<SimProcess>> CliFleetTest::sims_;
std::unique_ptr<DeafListener> CliFleetTest::silent_;
fs::path CliFleetTest::dir_;

TEST_F(CliFleetTest, BacksUpTwentySensorsSideBySideAndNamesTheOneThatFailed) {
  // RAM and EEPROM of one sensor unlike each other, also in a word a plain
  // parameter file leaves out.
  SimProcess& marked = *sims_[3];
  const auto ram = Records(marked, "ram");
  // Word 0 is Power and word 21 Structure_Group, as the checks on the read-back file show. The
  // inner call sets Power to 321, the outer one adds the second change to the same record before
  // it is sent.
  Sim(marked, "set ram 0 " + WithWord(WithWord(ram[0], 0, 321), 21, 1));
  Sim(marked, "set ee 1 " + WithWord(Records(marked, "ee")[1], 0, 654));

  // The comment line must be skipped by the program: the table further down has rows for the
  // twenty sensors alone.
  std::string sensors = "# the line's sensors\n";
  for (int i = 0; i < kSensors; ++i) {
    sensors += "s" + std::to_string(i) + "  --tcp " + Tcp(Port(i)) + "\n";
  }
  std::ofstream(Path("sensors.txt")) << sensors;
  const std::string out = Path("all");
  // Twenty jobs give each sensor its own, so the one that does not answer need not hold up the
  // rest.
  const CliResult r =
      Cli({"backup", "--sensors", Path("sensors.txt"), "--dir", out, "--jobs", "20"});
  // Status 13 stands for a partly failed backup: the other sensors are saved, and the single error
  // line names the one left out.
  EXPECT_EQ(r.status, 13) << r.err;
  EXPECT_EQ(Occurrences(r.err, "\n"), 1u) << r.err;
  EXPECT_NE(r.err.find("1 of 20 sensors not backed up: s7;"), std::string::npos) << r.err;

  const Lines table = SplitLines(r.out);
  // One heading and twenty rows. It is an ASSERT because the loop below indexes the rows.
  ASSERT_EQ(table.whole.size(), 1u + kSensors) << r.out;
  EXPECT_TRUE(table.whole[0].starts_with("SENSOR")) << r.out;
  for (int i = 0; i < kSensors; ++i) {
    const std::string& row = table.whole[1 + i];
    const std::string file = (fs::path(out) / (std::to_string(kFirstSerial + i) + ".ini")).string();
    SCOPED_TRACE(row);
    // Rows keep the order of the sensors file, whichever backup finishes first. The space after
    // the name keeps "s1" from matching "s10".
    EXPECT_TRUE(row.starts_with("s" + std::to_string(i) + " "));
    if (i == kSilent) {
      EXPECT_NE(row.find("failed (status 5)"), std::string::npos);
    } else {
      // The spaces around the serial number make it a column of its own, so the same digits in the
      // file name do not count.
      EXPECT_NE(row.find(" " + std::to_string(kFirstSerial + i) + " "), std::string::npos);
      EXPECT_TRUE(row.ends_with(file));
    }
  }
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out)) files += entry.is_regular_file();
  // Nineteen files: the failed sensor leaves nothing behind, not even a partial file in this
  // folder.
  EXPECT_EQ(files, kSensors - 1u);

  SensorBackup backup;
  const auto refused = ReadBackupFile((fs::path(out) / "103.ini").string(), backup);
  ASSERT_FALSE(refused) << *refused;
  EXPECT_EQ(backup.identity.kind, (SensorKind{103, "VELMAR-PX3", 3, 1024}));
  EXPECT_EQ(backup.identity.connection, "TCP 127.0.0.1 port " + std::to_string(Port(3)));
  EXPECT_EQ(backup.ram.set(0).Power, 321);
  EXPECT_EQ(backup.ram.set(0).Structure_Group, 1);
  EXPECT_EQ(backup.eeprom.set(1).Power, 654);
  // RAM and EEPROM of SET0 must stay apart in the file; a backup that stored the RAM twice would
  // show 321 here too.
  EXPECT_NE(backup.eeprom.set(0).Power, 321);
}

// The first line is valid and the second is not. The whole file is judged before a backup starts,
// so the sensor on the good line receives no order and the target folder is not created.
TEST_F(CliFleetTest, RefusesASensorsFileWithALineThatIsNoSensorAndRunsNothing) {
  std::ofstream(Path("bad.txt")) << "a --tcp " << Tcp(Port(0)) << "\nb --tcp " << Tcp(Port(1))
                                 << " get --from ram\n";
  Sim(*sims_[0], "log clear");
  const CliResult r = Cli({"backup", "--sensors", Path("bad.txt"), "--dir", Path("bad")});
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_NE(r.err.find("line 2: b: 'get' is not a connection option"), std::string::npos) << r.err;
  EXPECT_EQ(SimOrders(*sims_[0]), "");
  EXPECT_FALSE(fs::exists(Path("bad")));
}

TEST_F(CliFleetTest, RestoresOntoAReplacementOfTheSameTypeOnly) {
  SimProcess& from = *sims_[0];
  SimProcess& onto = *sims_[1];
  // Rows have eight words and are counted from 0 here, so row 26 begins at word 25 * 8 = 200 and
  // AMPL is word 201. A change this deep in the table shows that the tables are restored as well
  // as the sets.
  Sim(from, "set ram 2 " + WithWord(Records(from, "ram")[2], 25 * 8 + 1, 0x1234));  // row 26 AMPL
  Sim(from, "set ee 0 " + WithWord(Records(from, "ee")[0], 0, 777));
  // Has to follow both changes, since they are what the restore must carry over.
  const std::string backup = BackUp(0);

  // Another sensor: the same one only by --check type.
  Sim(onto, "log clear");
  // Without --check the serial numbers must agree, so a backup of sensor 100 is refused by sensor
  // 101 although the type is the same.
  const CliResult same = Cli({"--tcp", Tcp(Port(1)), "restore", "--from", backup});
  EXPECT_EQ(same.status, 4) << same.err;
  EXPECT_NE(same.err.find("serial number 100 in the backup, 101 in this sensor"), std::string::npos)
      << same.err;
  const std::string audit = Path("restore-audit.jsonl");
  const CliResult type = Cli(
      {"--audit", audit, "--tcp", Tcp(Port(1)), "restore", "--from", backup, "--check", "type"});
  EXPECT_EQ(type.status, 0) << type.err;
  EXPECT_EQ(Records(onto, "ram"), Records(from, "ram"));
  EXPECT_EQ(Records(onto, "ee"), Records(from, "ee"));
  // One line in the audit log for each set of each memory, the sensor's
  // serial number and what its EEPROM SET0 held before among the changes.
  std::ifstream log(audit);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  // Restoring goes RAM first, then EEPROM, with SET0 before SET1 in each. The fragments cannot be
  // confused: "EEPROM" does not contain "RAM".
  const char* expected[] = {"RAM\",\"set\":0", "RAM\",\"set\":1", "EEPROM\",\"set\":0",
                            "EEPROM\",\"set\":1"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("\"change\":\"restore\""), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    // The audit log carries the serial number of the sensor written to, 101, and not the 100 from
    // the backup.
    EXPECT_NE(lines[i].find("\"serial_number\":101"), std::string::npos) << lines[i];
  }
  EXPECT_NE(lines[2].find("\"after\":777"), std::string::npos) << lines[2];

  // An EEPROM that refuses the set: what was done already is said.
  Sim(onto, "fault error 3 order 3");
  // RAM is written before EEPROM, so an EEPROM error leaves the sensor half restored. The message
  // has to say so, or the user would believe that nothing had changed.
  const CliResult refused =
      Cli({"--tcp", Tcp(Port(1)), "restore", "--from", backup, "--check", "type"});
  Sim(onto, "fault clear");
  EXPECT_EQ(refused.status, 6) << refused.err;
  EXPECT_NE(refused.err.find("restoring SET0 to EEPROM (RAM restored already)"), std::string::npos)
      << refused.err;

  // A sensor of another family is refused before anything is sent.
  SimProcess& other = *sims_[2];
  Sim(other, "set family VELMAR-PX2");
  const auto before = Records(other, "ram");
  Sim(other, "log clear");
  const CliResult family =
      Cli({"--tcp", Tcp(Port(2)), "restore", "--from", backup, "--check", "type"});
  // The family goes back as soon as the run is over, because the simulator is shared with other
  // tests.
  Sim(other, "set family VELMAR-PX3");
  EXPECT_EQ(family.status, 4) << family.err;
  EXPECT_NE(family.err.find("family VELMAR-PX3 in the backup, VELMAR-PX2 in this sensor"),
            std::string::npos)
      << family.err;
  // Orders that ask for the family may appear, so the log need not be empty; orders 1 and 3 must
  // be missing. The leading space keeps " 1:" from matching the end of a longer number such as 21.
  const std::string orders = SimOrders(other);
  EXPECT_EQ(orders.find(" 1:"), std::string::npos) << orders;
  EXPECT_EQ(orders.find(" 3:"), std::string::npos) << orders;
  EXPECT_EQ(Records(other, "ram"), before);
}

TEST_F(CliFleetTest, WatchTellsAChangeMadeThroughTheControlSocketAndItsEnd) {
  SimProcess& sim = *sims_[4];
  const std::string golden = BackUp(4);
  const std::string set0 = Records(sim, "ram")[0];
  const unsigned power = Word(set0, 0);
  // The backup above read the RAM too. Without clearing, its order would pass for the first poll
  // of watch, and the change could come too early.
  Sim(sim, "log clear");
  CliProcess watch({"--tcp", Tcp(Port(4)), "watch", "--golden", golden, "--interval", "0.2"},
                   Env());
  // Its first poll has read SET0 from RAM: the change comes after it.
  for (int i = 0; i < 500 && SimOrders(sim).find("2:0") == std::string::npos; ++i) {
    // Serves as the pause between looks at the log and as a check that no drift is told while
    // sensor and golden file still agree.
    ASSERT_FALSE(watch.WaitForLines(1, 10)) << "told a drift before there was one";
  }
  Sim(sim, "set ram 0 " + WithWord(set0, 0, power + 5));
  // The first line must be out before the value goes back; a change undone between two polls would
  // not be seen at all.
  ASSERT_TRUE(watch.WaitForLines(1, 20000));
  Sim(sim, "set ram 0 " + set0);
  ASSERT_TRUE(watch.WaitForLines(2, 20000));
  const CliResult r = watch.Stop(SIGTERM);
  EXPECT_EQ(r.status, 0) << r.err;
  const Lines lines = SplitLines(r.out);
  // Two lines, although several polls may see the same drift: watch tells the change and the
  // return, and does not repeat itself in between.
  ASSERT_EQ(lines.whole.size(), 2u) << r.out;
  // Compares the end of the line, because what stands before it differs from run to run. With a
  // Power of 400 the text would be "Z SET0 Power: 400 -> 405".
  EXPECT_TRUE(lines.whole[0].ends_with("Z SET0 Power: " + std::to_string(power) + " -> " +
                                       std::to_string(power + 5)))
      << r.out;
  EXPECT_TRUE(lines.whole[1].ends_with("Z SET0 Power: back to " + std::to_string(power))) << r.out;
}

TEST_F(CliFleetTest, WatchEndsWhenTheSensorEndsTheLine) {
  SimProcess& sim = *sims_[5];
  const std::string golden = BackUp(5);
  Sim(sim, "log clear");
  CliProcess watch({"--tcp", Tcp(Port(5)), "watch", "--golden", golden, "--interval", "0.2"},
                   Env());
  for (int i = 0; i < 500 && SimOrders(sim).find("2:0") == std::string::npos; ++i) {
    ASSERT_FALSE(watch.WaitForLines(1, 10));
  }
  // Set after the first poll was seen, so the line breaks while watch is running and not while it
  // starts. It strikes at the next order 2, the reading of a set from RAM.
  Sim(sim, "fault close order 2");
  // Waits without a signal: watch has to end by itself once the line is gone.
  const CliResult r = watch.Wait();
  Sim(sim, "fault clear");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("reading the RAM to compare it with the golden file"), std::string::npos)
      << r.err;
  // A lost line is an error and not a drift, so nothing may appear on standard output.
  EXPECT_EQ(r.out, "");
}

}  // namespace

namespace {

// Carries a status because the cases mix usage errors, 2, with files that cannot be read, 7.
struct UsageCase {
  std::vector<std::string> args;
  int status;
  const char* says;
};

TEST(CliFleetUsage, RefusesWhatTheCommandsCannotDoBeforeAnyLineIsOpened) {
  const std::string dir = (fs::temp_directory_path() / "velmar-fleet-usage").string();
  // Nothing listens on port 1: a status 3 would mean the line was tried.
  const std::string nowhere = "127.0.0.1:1";
  // Names such as s.txt, b.ini and g.ini need not exist: the arguments are judged before a file is
  // opened, otherwise these rows would end with 7 and not 2.
  const UsageCase cases[] = {
      {{"backup"}, 2, "--dir DIR is missing"},
      {{"backup", "--sensors", "s.txt", "--dir", dir, "--jobs", "0"}, 2, "--jobs takes"},
      {{"backup", "--dir", dir, "--jobs", "4"}, 2, "--jobs goes with --sensors FILE"},
      {{"--tcp", nowhere, "backup", "--sensors", "s.txt", "--dir", dir},
       2,
       "with --sensors FILE the file says where each sensor is"},
      {{"--timeout", "500", "backup", "--sensors", "s.txt", "--dir", dir},
       2,
       "with --sensors FILE the file says where each sensor is"},
      {{"backup", "--sensors", dir + "/no-such.txt", "--dir", dir}, 7, "reading the sensors file"},
      {{"restore"}, 2, "--from FILE is missing"},
      {{"restore", "--from", "b.ini", "--check", "same"},
       2,
       "--check takes identical, type or none"},
      {{"restore", "--from", "b.ini", "--check", "none"}, 2, "give --confirm with it"},
      {{"--tcp", nowhere, "restore", "--from", dir + "/no-such.ini"},
       7,
       "nothing was written to the sensor"},
      {{"watch"}, 2, "--golden FILE is missing"},
      {{"watch", "--golden", "g.ini", "--interval", "0"}, 2, "--interval takes seconds from 0.1"},
      {{"watch", "--golden", "g.ini", "--topic", "plant"}, 2, "--topic needs --mqtt"},
      {{"--tcp", nowhere, "watch", "--golden", dir + "/no-such.ini"},
       7,
       "give a parameter file or a backup as --golden"},
  };
  const QProcessEnvironment env = CliEnvironment(dir);
  for (const UsageCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const CliResult r = RunCli(c.args, env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The folder may not have been created, which remove_all takes as nothing to do.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
