// The parameter file as the writer and reader of the sensor's parameters as
// one value: the plain form unchanged, the whole form giving back all of it.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/parameter_file.h"
#include "model/parameter_differences.h"
#include "model/parameter_model.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every word of both sets and every cell of both tables distinct and within
// the limits the reader takes.
SensorParameters Distinct() {
  SensorParameters v = DefaultSensorParameters();
  for (std::uint16_t s = 0; s < 2; ++s) {
    for (std::size_t i = 0; i < PSET_WORDS; ++i) {
      const auto word = kParaWords[i];
      const WordLimits limits = LimitsOf(word);
      v.set(s).*word = limits.hi == 0xFFFF ? static_cast<std::uint16_t>(1000 * (s + 1) + i)
                                           : static_cast<std::uint16_t>(s == 0 ? limits.hi : 1);
    }
    for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
      for (std::size_t w = 0; w < TROW_WORDS; ++w) {
        v.table(s)[r][w] = static_cast<std::uint16_t>(10000 * (s + 1) + 10 * r + w);
      }
    }
  }
  v.source.serial = "40000";
  v.source.family = "VELMAR-MSR";
  v.source.memory = ParameterMemory::Eeprom;
  v.source.time = std::chrono::sys_days{std::chrono::January / 3 / 2027} + 11h + 36min + 46s;
  return v;
}

class ParameterFileFormsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paraformsXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    InitParameterModel();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    InitParameterModel();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Where the first line that begins with `start` begins.
  static std::size_t LineAt(const std::string& text, const std::string& start) {
    const auto at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    return at == std::string::npos ? at : at + 1;
  }
  // The text without the first line that begins with `start` (and its CR LF).
  static std::string Without(std::string text, const std::string& start) {
    const auto at = LineAt(text, start);
    if (at != std::string::npos) text.erase(at, text.find("\r\n", at) + 2 - at);
    return text;
  }
  // The text without the section of that name.
  static std::string WithoutSection(std::string text, const std::string& name) {
    const auto at = text.find("[" + name + "]\r\n");
    EXPECT_NE(at, std::string::npos) << name;
    if (at != std::string::npos) text.erase(at, text.find("\r\n\r\n", at) + 4 - at);
    return text;
  }

  fs::path dir_;
};

TEST_F(ParameterFileFormsTest, ThePlainFormOfAValueIsTheWindowsFileByteForByte) {
  const SensorParameters value = Distinct();
  TakeParameters(value);
  ASSERT_EQ(WriteParaToIniFile(Path("window.ini")), 0);
  ASSERT_EQ(WriteParaFile(Path("value.ini"), value), 0);
  const std::string text = Text(Path("window.ini"));
  EXPECT_EQ(Text(Path("value.ini")), text);
  EXPECT_EQ(text.find("SOURCE"), std::string::npos);
  EXPECT_EQ(text.find("Aux-Flag"), std::string::npos);
  EXPECT_EQ(text.find("SET0 21]"), std::string::npos);
}

TEST_F(ParameterFileFormsTest, TheWholeFormGivesBackTheWholeValue) {
  const SensorParameters value = Distinct();
  const std::string path = Path("backup.ini");
  ASSERT_EQ(WriteParaFile(path, value, ParaFileForm::Whole), 0);

  SensorParameters read = DefaultSensorParameters();
  const auto refused = ReadParaFile(path, read);
  ASSERT_FALSE(refused.has_value()) << ParaFileRefusalText(path, *refused);
  EXPECT_TRUE(read.sameContent(value));
  EXPECT_TRUE(Compare(value, read).equal());
  EXPECT_EQ(read.source.memory, ParameterMemory::File);
  EXPECT_EQ(read.source.path, path);
  EXPECT_FALSE(read.source.fileWordsOnly);
  EXPECT_EQ(read.source.serial, "40000");
  EXPECT_EQ(read.source.family, "VELMAR-MSR");
  EXPECT_EQ(read.source.filedFrom, ParameterMemory::Eeprom);
  EXPECT_EQ(read.source.time, value.source.time);

  // Written again from what was read, the file is the same.
  ASSERT_EQ(WriteParaFile(Path("again.ini"), read, ParaFileForm::Whole), 0);
  EXPECT_EQ(Text(Path("again.ini")), Text(path));
}

TEST_F(ParameterFileFormsTest, APlainFileFillsWhatItCarriesAndSaysSo) {
  const SensorParameters value = Distinct();
  const std::string path = Path("plain.ini");
  ASSERT_EQ(WriteParaFile(path, value), 0);

  const SensorParameters over = DefaultSensorParameters();
  SensorParameters read = over;
  ASSERT_FALSE(ReadParaFile(path, read).has_value());
  EXPECT_TRUE(read.source.fileWordsOnly);
  EXPECT_TRUE(read.source.serial.empty());
  EXPECT_EQ(read.set(1).Power, value.set(1).Power);
  EXPECT_EQ(read.table(1)[20][EXPT_TOL], value.table(1)[20][EXPT_TOL]);
  // The words it does not carry stay as they were.
  EXPECT_EQ(read.set(0).Aux_Flag, over.set(0).Aux_Flag);
  EXPECT_EQ(read.table(0)[3][VLEN], over.table(0)[3][VLEN]);
  EXPECT_EQ(read.table(1)[21], over.table(1)[21]);
  // Compared with the value it was written from, only those are left out.
  const ParameterDifferences d = Compare(value, read);
  EXPECT_TRUE(d.equal()) << (d.fields.empty() ? "" : DifferenceLine(d.fields[0]));
  EXPECT_FALSE(d.notCompared.empty());
}

// A reader that knows only the plain form looks up the plain sections and
// keys and nothing else: the whole form keeps every plain line where the
// plain form has it, and adds its own after them.
TEST_F(ParameterFileFormsTest, AReaderOfThePlainFormReadsAWholeFileAsAPlainOne) {
  const SensorParameters value = Distinct();
  ASSERT_EQ(WriteParaFile(Path("plain.ini"), value), 0);
  ASSERT_EQ(WriteParaFile(Path("whole.ini"), value, ParaFileForm::Whole), 0);
  const std::string plain = Text(Path("plain.ini"));
  const std::string whole = Text(Path("whole.ini"));
  std::size_t from = 0;
  for (std::size_t at = 0; at < plain.size();) {
    const std::size_t end = plain.find("\r\n", at);
    const std::string line = plain.substr(at, end - at);
    at = end + 2;
    if (line.empty()) continue;
    const std::size_t found = whole.find(line + "\r\n", from);
    ASSERT_NE(found, std::string::npos) << line;
    from = found + line.size();
  }
  // Without its SOURCE section the file is read as a plain one.
  Write(Path("older.ini"), WithoutSection(whole, "SOURCE"));
  SensorParameters read = DefaultSensorParameters();
  ASSERT_FALSE(ReadParaFile(Path("older.ini"), read).has_value());
  EXPECT_TRUE(read.source.fileWordsOnly);
  EXPECT_TRUE(Compare(value, read).equal());
}

TEST_F(ParameterFileFormsTest, AWholeFileCutShortOrWithABadSourceIsRefused) {
  const std::string whole = [&] {
    EXPECT_EQ(WriteParaFile(Path("whole.ini"), Distinct(), ParaFileForm::Whole), 0);
    return Text(Path("whole.ini"));
  }();
  struct Case {
    std::string text;
    std::string refusal;
  };
  const std::string row3 = "[TEACH-VECTOR-SET0 3]\r\n";
  const std::string afterRow3 = whole.substr(whole.find(row3));
  const std::vector<Case> cases = {
      {Without(whole, "Structure-Group = "), "[PSET0] Structure-Group: key missing"},
      {whole.substr(0, whole.find(row3)) + Without(afterRow3, "VLEN = "),
       "[TEACH-VECTOR-SET0 3] VLEN: key missing"},
      {WithoutSection(whole, "TEACH-VECTOR-SET1 30"), "[TEACH-VECTOR-SET1 30] section missing"},
      // Where the sensor's memory or the time are not known, the keys are empty.
      {Without(whole, "Time = "), ""},
      {Without(whole, "Memory = "), ""},
  };
  for (const Case& c : cases) {
    Write(Path("case.ini"), c.text);
    SensorParameters read = DefaultSensorParameters();
    const auto refused = ReadParaFile(Path("case.ini"), read);
    if (c.refusal.empty()) {
      EXPECT_FALSE(refused.has_value());
      continue;
    }
    ASSERT_TRUE(refused.has_value()) << c.refusal;
    EXPECT_NE(ParaFileRefusalText("f", *refused).find(c.refusal), std::string::npos)
        << ParaFileRefusalText("f", *refused);
  }
  for (const auto& [line, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"Time = 3 January 2027", "[SOURCE] Time = 3 January 2027: not a time"},
           {"Memory = FILE", "[SOURCE] Memory = FILE: not RAM or EEPROM"},
           {"Memory = flash", "[SOURCE] Memory = flash: not RAM or EEPROM"},
       }) {
    const std::string key = line.substr(0, line.find('=') + 2);
    std::string text = whole;
    const auto at = LineAt(text, key);
    ASSERT_NE(at, std::string::npos) << key;
    text.replace(at, text.find("\r\n", at) - at, line);
    Write(Path("case.ini"), text);
    SensorParameters read = DefaultSensorParameters();
    const auto refused = ReadParaFile(Path("case.ini"), read);
    ASSERT_TRUE(refused.has_value()) << line;
    EXPECT_NE(ParaFileRefusalText("f", *refused).find(refusal), std::string::npos)
        << ParaFileRefusalText("f", *refused);
  }
}

}  // namespace
