// A sensor's backup file: who the sensor is and every word of both memories,
// read back as written, read by the window's parameter file reader as the
// RAM's parameter file, and refused whole where any of it is unsound.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/backup_file.h"
#include "files/parameter_file.h"

namespace {

namespace fs = std::filesystem;

// Every word of a memory different from the other memory and from the
// start values, also those a plain parameter file leaves out.
SensorParameters Marked(std::uint16_t base, ParameterMemory memory) {
  SensorParameters value = DefaultSensorParameters();
  for (std::uint16_t set = 0; set < 2; ++set) {
    // With base 100 the derived words run 100 and 101, 110 and 111, up to 140 and 141; with base
    // 200 they run from 200 to 241. None of them repeats, so mixing up sets, columns or memories
    // changes the content compared.
    value.set(set).Power = static_cast<std::uint16_t>(base + set);
    value.set(set).Aux_Flag = 0;
    value.set(set).Structure_Group = 1;
    value.table(set)[3][FREQ] = static_cast<std::uint16_t>(base + 10 + set);
    value.table(set)[3][VLEN] = static_cast<std::uint16_t>(base + 20 + set);
    value.table(set)[7][GROUP] = static_cast<std::uint16_t>(base + 30 + set);
    value.table(set)[25][AMPL] = static_cast<std::uint16_t>(base + 40 + set);
  }
  value.source.serial = "40000";
  value.source.family = "VELMAR-PX2";
  value.source.memory = memory;
  value.source.time = std::chrono::sys_seconds{std::chrono::seconds{1'800'000'000}};
  return value;
}

// Builds the same values at each call, so a test may write one copy and compare with a fresh one.
// The bases 100 and 200 keep the two memories apart.
SensorBackup Backup() {
  SensorBackup backup;
  backup.identity.kind = {40000, "VELMAR-PX2", 2, 2048};
  backup.identity.version = "VELMAR-PX2.V2   build";
  backup.identity.firmware = 205;
  backup.identity.identification = 613571;
  // Above 2147483647 but below 2^32, so the number only survives if it is handled as unsigned or
  // wider than 32 bits.
  backup.identity.board = 4'000'000'000u;
  backup.identity.connection = "TCP 10.0.0.7 port 5000";
  // One second later than the time Marked gives both memories, so the two times cannot be mistaken
  // for each other.
  backup.identity.time = std::chrono::sys_seconds{std::chrono::seconds{1'800'000'001}};
  backup.ram = Marked(100, ParameterMemory::Ram);
  backup.eeprom = Marked(200, ParameterMemory::Eeprom);
  return backup;
}

class BackupFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's directory.
    dir_ =
        fs::temp_directory_path() / ("backup_file_test_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / BackupFileName(40000)).string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps the line ends as written; the spoilt cases search for text that spans a
  // "\r\n".
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before a reader opens the file. Earlier content is replaced.
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  fs::path dir_;
  std::string path_;
};

TEST_F(BackupFileTest, GivesBackEveryWordOfBothMemoriesAndTheIdentity) {
  EXPECT_EQ(BackupFileName(40000), "40000.ini");
  const SensorBackup written = Backup();
  ASSERT_EQ(WriteBackupFile(path_, written), 0);
  SensorBackup read;
  const auto refused = ReadBackupFile(path_, read);
  // A result means refusal and holds its reason; stopping here keeps the comparisons from running
  // on a backup that was not read.
  ASSERT_FALSE(refused) << *refused;
  EXPECT_EQ(read.identity, written.identity);
  EXPECT_TRUE(read.ram.sameContent(written.ram));
  EXPECT_TRUE(read.eeprom.sameContent(written.eeprom));
  // Marked sets source.memory but not filedFrom, so the expected memory is stated here and not
  // taken from the written backup.
  EXPECT_EQ(read.ram.source.filedFrom, ParameterMemory::Ram);
  EXPECT_EQ(read.eeprom.source.filedFrom, ParameterMemory::Eeprom);
}

TEST_F(BackupFileTest, IsTheRamsParameterFileForTheWindowsReader) {
  ASSERT_EQ(WriteBackupFile(path_, Backup()), 0);
  SensorParameters read = DefaultSensorParameters();
  const auto refused = ReadParaFile(path_, read);
  ASSERT_FALSE(refused) << ParaFileRefusalText(path_, *refused);
  EXPECT_TRUE(read.sameContent(Backup().ram));
  // Position 0 means the file begins with this section, not merely that it contains it.
  EXPECT_EQ(Text().find("[BACKUP]"), 0u);
  EXPECT_NE(Text().find("[EEPROM PSET0]"), std::string::npos);
}

// One way to spoil a sound file, with a piece of the refusal it must cause.
struct Spoilt {
  const char* what;
  const char* from;  // replaced once in the written text
  const char* to;
  const char* says;
};

TEST_F(BackupFileTest, RefusesAFileWhereAnyOfItIsUnsound) {
  const Spoilt cases[] = {
      {"no identity", "[BACKUP]", "[NOTES]", "no section BACKUP"},
      {"a serial number beyond 16 bits", "Serial-No = 40000", "Serial-No = 70000",
       "[BACKUP] Serial-No = 70000: not a whole number from 0 to 65535"},
      {"no pixel count", "Pixels = 2048", "Pixel = 2048", "[BACKUP] Pixels missing"},
      {"a RAM value out of range", "[PSET0]\r\nPower = 100", "[PSET0]\r\nPower = 70000",
       "its RAM: [PSET0] Power"},
      {"an EEPROM section missing", "[EEPROM TEACH-VECTOR-SET1 30]", "[EEPROM X]",
       "its EEPROM: [TEACH-VECTOR-SET1 30] section missing"},
      {"an EEPROM without its whole words", "[EEPROM SOURCE]", "[EEPROM NOTES]", "its EEPROM"},
  };
  ASSERT_EQ(WriteBackupFile(path_, Backup()), 0);
  // Each case starts again from this text, so a refusal comes from that case's single change and
  // not from an earlier one.
  const std::string good = Text();
  for (const Spoilt& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = good;
    const auto at = text.find(c.from);
    // If the written format changes and the text to replace is gone, the case stops here instead
    // of testing an unspoilt file.
    ASSERT_NE(at, std::string::npos);
    Write(text.replace(at, std::string(c.from).size(), c.to));
    SensorBackup read;
    const auto refused = ReadBackupFile(path_, read);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(path_), std::string::npos) << *refused;
    EXPECT_NE(refused->find(c.says), std::string::npos) << *refused;
  }
  // Last case: no file at all, which must give a reason as well.
  fs::remove(path_);
  SensorBackup read;
  const auto missing = ReadBackupFile(path_, read);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("cannot be read"), std::string::npos) << *missing;
}

}  // namespace
