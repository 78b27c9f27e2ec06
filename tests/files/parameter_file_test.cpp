// The parameter file: its sections and keys, and what reading it changes.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/parameter_file.h"
#include "model/parameter_model.h"

namespace {

namespace fs = std::filesystem;

struct Section {
  std::string name;
  std::vector<std::string> lines;
};

// Splits a written file at its CR LF line ends into sections; every section
// must be closed by its empty line.
std::vector<Section> Sections(const std::string& text) {
  std::vector<Section> sections;
  std::size_t pos = 0;
  bool open = false;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << pos;
    if (end == std::string::npos) break;
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (!open) {
      EXPECT_TRUE(line.size() > 2 && line.front() == '[' && line.back() == ']') << line;
      sections.push_back({line.substr(1, line.size() - 2), {}});
      open = true;
    } else if (line.empty()) {
      open = false;
    } else {
      sections.back().lines.push_back(line);
    }
  }
  EXPECT_FALSE(open) << "the file does not end with an empty line";
  return sections;
}

class ParameterFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "parafileXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "VELMARpara.ini").string();
    InitParameterModel();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    InitParameterModel();
  }

  std::string ReadBack() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteText(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  // Distinct values in every word of both sets and every row of both tables.
  static void FillDistinct() {
    for (std::size_t i = 0; i < PSET_WORDS; ++i) {
      pset0.*kParaWords[i] = static_cast<std::uint16_t>(1000 + i);
      pset1.*kParaWords[i] = static_cast<std::uint16_t>(2000 + i);
    }
    for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
      for (std::size_t w = 0; w < TROW_WORDS; ++w) {
        ttable0[r][w] = static_cast<std::uint16_t>(10000 + 10 * r + w);
        ttable1[r][w] = static_cast<std::uint16_t>(20000 + 10 * r + w);
      }
    }
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(ParameterFileTest, WrittenFileHas44SectionsWithTheirKeysInOrder) {
  FillDistinct();
  SelectParameterSet(1);  // both sets are written whichever is current
  ASSERT_EQ(WriteParaToIniFile(path_), 0);
  const std::vector<Section> sections = Sections(ReadBack());
  ASSERT_EQ(sections.size(), 44U);

  EXPECT_EQ(sections[0].name, "PSET0");
  EXPECT_EQ(sections[1].name, "PSET1");
  for (int r = 0; r <= 20; ++r) {
    EXPECT_EQ(sections[2 + r].name, "TEACH-VECTOR-SET0 " + std::to_string(r));
    EXPECT_EQ(sections[23 + r].name, "TEACH-VECTOR-SET1 " + std::to_string(r));
  }

  // Exposure-Time once, in second place; Aux-Flag and Structure-Group absent.
  const std::vector<std::string> pset0Lines = {"Power = 1000",
                                               "Exposure-Time = 1001",
                                               "Exposure-Mode = 1002",
                                               "Dig-Out-Mode = 1003",
                                               "Eval-Mode = 1004",
                                               "Calc-Mode = 1005",
                                               "Video-Mode = 1006",
                                               "Corr-Mode = 1007",
                                               "Corr-Threshold = 1008",
                                               "Max-Vector-No = 1009",
                                               "Average = 1014",
                                               "Ext.Trigger-Mode = 1010",
                                               "Spectra Eval-Beg = 1011",
                                               "Spectra Eval-End = 1012",
                                               "Spectra Area-Split = 1013",
                                               "Fir-Filter-Type = 1015",
                                               "Fir-Filter-Npoint = 1016",
                                               "RS-232-Mode = 1017",
                                               "RS-232-Baudrate = 1018",
                                               "Hold-Time [ms] = 1019"};
  EXPECT_EQ(sections[0].lines, pset0Lines);
  ASSERT_EQ(sections[1].lines.size(), 20U);
  EXPECT_EQ(sections[1].lines[1], "Exposure-Time = 2001");
  EXPECT_EQ(sections[1].lines[19], "Hold-Time [ms] = 2019");

  // VLEN and GROUP are not in the file.
  const std::vector<std::string> row7OfSet1 = {"Frequency at max. Amplitude = 20070",
                                               "Amplitude = 20071",
                                               "Area1/(Area1+Area2) = 20072",
                                               "Exposure Time = 20074",
                                               "Tolerance = 20075",
                                               "Exposure Time Tolerance = 20076"};
  EXPECT_EQ(sections[23 + 7].lines, row7OfSet1);
  for (std::size_t s = 2; s < sections.size(); ++s) EXPECT_EQ(sections[s].lines.size(), 6U);
}

TEST_F(ParameterFileTest, ReadingBackRestoresEveryFiledWordAndNothingElse) {
  FillDistinct();
  ASSERT_EQ(WriteParaToIniFile(path_), 0);
  const ParameterSet written0 = pset0, written1 = pset1;
  const TeachTable table0 = ttable0, table1 = ttable1;

  InitParameterModel();
  ASSERT_GE(ReadParaFromIniFile(path_), 0);

  for (auto [read, written] : {std::pair{&pset0, &written0}, std::pair{&pset1, &written1}}) {
    ParameterSet expected = *written;
    expected.Aux_Flag = DefaultParameterSet().Aux_Flag;
    expected.Structure_Group = DefaultParameterSet().Structure_Group;
    EXPECT_EQ(*read, expected);
  }
  for (auto [read, written] : {std::pair{&ttable0, &table0}, std::pair{&ttable1, &table1}}) {
    for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
      TeachRow expected = r < TTABLE_USED_ROWS ? (*written)[r] : TeachRow{};
      if (r < TTABLE_USED_ROWS) {
        expected[VLEN] = kDefaultTeachRow[VLEN];
        expected[GROUP] = kDefaultTeachRow[GROUP];
      }
      EXPECT_EQ((*read)[r], expected) << "row " << r;
    }
  }
}

struct ReadCase {
  const char* name;
  const char* text;
  std::function<void()> check;
};

class ParameterFileRead : public ParameterFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ParameterFileRead, FillsOnlyWhatTheFileHolds) {
  WriteText(GetParam().text);
  ReadParaFromIniFile(path_);
  GetParam().check();
}

const ParameterSet kDefaultSet = DefaultParameterSet();
const TeachTable kDefaultTable = DefaultTeachTable();

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFileRead,
    testing::Values(
        ReadCase{"ValuesKeepTheirLow16Bits",
                 "[PSET0]\r\nPower = 70000\r\nExposure-Time = -1\r\nCalc-Mode = 0\r\n"
                 "Average = 65536\r\n",
                 [] {
                   EXPECT_EQ(pset0.Power, 4464);
                   EXPECT_EQ(pset0.Exposure_Time, 65535);
                   EXPECT_EQ(pset0.Calc_Mode, 0);
                   EXPECT_EQ(pset0.Average, 0);
                   EXPECT_EQ(pset1, kDefaultSet);
                 }},
        ReadCase{"NonNumericBlankAndOutOfRangeValuesAreSkipped",
                 "[PSET1]\r\nPower = 12x\r\nEval-Mode = \"\"\r\nCalc-Mode =\r\n"
                 "Average = 4294967296\r\nVideo-Mode = 1\r\n",
                 [] {
                   ParameterSet expected = kDefaultSet;
                   expected.Video_Mode = 1;
                   EXPECT_EQ(pset1, expected);
                 }},
        ReadCase{"ExposureTimeTwiceTakesTheFirst",
                 "[PSET0]\r\nExposure-Time = 111\r\nHold-Time [ms] = 300\r\n"
                 "Exposure-Time = 222\r\n",
                 [] {
                   EXPECT_EQ(pset0.Exposure_Time, 111);
                   EXPECT_EQ(pset0.Hold_Time, 300);
                 }},
        ReadCase{"SecondPset0SectionIsNotRead",
                 "[PSET0]\r\nPower = 5\r\n\r\n[PSET0]\r\nPower = 6\r\nCorr-Mode = 1\r\n",
                 [] {
                   EXPECT_EQ(pset0.Power, 5);
                   EXPECT_EQ(pset0.Corr_Mode, 0);
                 }},
        ReadCase{"KeysInAnyLetterCase",
                 "[teach-vector-set0 3]\r\nEXPOSURE TIME TOLERANCE = 77\r\n"
                 "[TEACH-VECTOR-SET1 20]\r\nexposure time tolerance = 88\r\n"
                 "  frequency AT max. amplitude  = 99\r\n",
                 [] {
                   EXPECT_EQ(ttable0[3][EXPT_TOL], 77);
                   EXPECT_EQ(ttable1[20][EXPT_TOL], 88);
                   EXPECT_EQ(ttable1[20][FREQ], 99);
                 }},
        ReadCase{"RowsBeyond20AreNotRead",
                 "[TEACH-VECTOR-SET0 21]\r\nAmplitude = 5\r\n"
                 "[TEACH-VECTOR-SET0 05]\r\nAmplitude = 6\r\n",
                 [] { EXPECT_EQ(ttable0, kDefaultTable); }},
        ReadCase{"NoTeachSectionsLeaveTheTablesAlone", "[PSET1]\r\nMax-Vector-No = 9\r\n",
                 [] {
                   EXPECT_EQ(pset1.Max_Vector_No, 9);
                   EXPECT_EQ(ttable0, kDefaultTable);
                   EXPECT_EQ(ttable1, kDefaultTable);
                 }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ParameterFileTest, AMissingFileChangesNothingAndSaysSo) {
  pset0.Power = 321;
  ttable1[4][TOL] = 9;
  const ParameterSet set0 = pset0;
  const TeachTable table1 = ttable1;
  EXPECT_LT(ReadParaFromIniFile((dir_ / "absent.ini").string()), 0);
  EXPECT_EQ(pset0, set0);
  EXPECT_EQ(ttable1, table1);
}

// That an earlier file survives a failed write is the atomic writer's part.
TEST_F(ParameterFileTest, AFailedWriteSaysSo) {
  WriteText("earlier\r\n");
  // A path under a regular file can never be created.
  EXPECT_LT(WriteParaToIniFile(path_ + "/under-a-file.ini"), 0);
}

}  // namespace
