// The parameter file: its sections and keys, and what reading it changes.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/parameter_file.h"
#include "model/parameter_model.h"

namespace {

namespace fs = std::filesystem;

// The name is the heading without its brackets. The lines are the section's items in file order,
// without their CR LF and without the empty line that closes the section.
struct Section {
  std::string name;
  std::vector<std::string> lines;
};

// Splits a written file at its CR LF line ends into sections; every section
// must be closed by its empty line.
std::vector<Section> Sections(const std::string& text) {
  std::vector<Section> sections;
  std::size_t pos = 0;
  // True between a heading and the empty line that ends its section. An empty line met while this
  // is false is checked as a heading, so two empty lines in a row fail the test.
  bool open = false;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << pos;
    // EXPECT_NE reports but does not stop, so the loop has to be left here. With end at npos, end
    // + 2 would wrap round to 1 and the scan would start again near the top of the text.
    if (end == std::string::npos) break;
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (!open) {
      EXPECT_TRUE(line.size() > 2 && line.front() == '[' && line.back() == ']') << line;
      // The length less 2 drops both brackets: "[PSET0]" has 7 characters, and substr(1, 5) gives
      // "PSET0".
      sections.push_back({line.substr(1, line.size() - 2), {}});
      open = true;
    } else if (line.empty()) {
      open = false;
    } else {
      sections.back().lines.push_back(line);
    }
  }
  // A text that stops right after its last item line leaves open true, although that line did end
  // in CR LF.
  EXPECT_FALSE(open) << "the file does not end with an empty line";
  return sections;
}

class ParameterFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the six X's in place, so the pattern must be a
    // writable string of its own.
    std::string pattern = (fs::temp_directory_path() / "parafileXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Set only once the folder exists: if mkdtemp fails, the ASSERT has already returned and
    // TearDown finds an empty path instead of the unfilled pattern.
    dir_ = pattern;
    path_ = (dir_ / "VELMARpara.ini").string();
    // The parameter sets and teach tables are globals that outlive a test. Resetting them here and
    // in TearDown keeps one test's values out of the next.
    InitParameterModel();
  }
  void TearDown() override {
    // With an error_code, remove_all reports a file system error here instead of throwing out of
    // TearDown, so the model is still reset afterwards.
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
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // a following read opens it.
  void WriteText(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  // Distinct values in every word of both sets and every row of both tables,
  // each within its limits and away from its default: a word with limits of
  // its own takes their top in SET0 and their bottom in SET1.
  static void FillDistinct() {
    const ParameterSet defaults = DefaultParameterSet();
    for (std::size_t i = 0; i < PSET_WORDS; ++i) {
      const auto word = kParaWords[i];
      const WordLimits limits = LimitsOf(word);
      // An upper limit of 0xFFFF is taken to mean that the word has no limits of its own. Such a
      // word gets its index plus 1000 or 2000, so the word at index 8, Corr-Threshold, becomes
      // 1008 in SET0 and 2008 in SET1.
      if (limits.hi == 0xFFFF) {
        pset0.*word = static_cast<std::uint16_t>(1000 + i);
        pset1.*word = static_cast<std::uint16_t>(2000 + i);
        continue;
      }
      // The comparison counts as 1 or 0, so the value steps one down where the top limit is also
      // the default. RS-232-Baudrate, with limits 0 to 4 and default 4, gets 3; Calc-Mode stays at
      // its top, 13.
      const auto hi = static_cast<std::uint16_t>(limits.hi - (limits.hi == defaults.*word));
      // The same step in the other direction: where the bottom limit is the default, the value is
      // one above it, so 0 becomes 1. Otherwise a read that skipped the word could not be told
      // from one that took it.
      const auto lo = static_cast<std::uint16_t>(limits.lo + (limits.lo == defaults.*word));
      pset0.*word = hi;
      pset1.*word = lo;
    }
    // Rows past those the file holds are filled too, which lets the read-back test show that they
    // are not restored. The step of 10 keeps rows apart while a row has at most ten words: row 7,
    // word 2 gives 10072 and 20072.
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
  // Two parameter sets plus 21 rows for each of the two teach tables: 2 + 2 * 21 = 44. An ASSERT,
  // because the sections are indexed below.
  ASSERT_EQ(sections.size(), 44U);

  EXPECT_EQ(sections[0].name, "PSET0");
  EXPECT_EQ(sections[1].name, "PSET1");
  // The rows of SET0 fill sections 2 to 22 and those of SET1 sections 23 to 43, so one table is
  // complete before the other begins.
  for (int r = 0; r <= 20; ++r) {
    EXPECT_EQ(sections[2 + r].name, "TEACH-VECTOR-SET0 " + std::to_string(r));
    EXPECT_EQ(sections[23 + r].name, "TEACH-VECTOR-SET1 " + std::to_string(r));
  }

  // Exposure-Time once, in second place; Aux-Flag and Structure-Group absent.
  const std::vector<std::string> pset0Lines = {"Power = 1000",
                                               "Exposure-Time = 1001",
                                               "Exposure-Mode = 2",
                                               "Dig-Out-Mode = 2",
                                               "Eval-Mode = 2",
                                               "Calc-Mode = 13",
                                               "Video-Mode = 1",
                                               "Corr-Mode = 1",
                                               "Corr-Threshold = 1008",
                                               "Max-Vector-No = 21",
                                               "Average = 1014",
                                               "Ext.Trigger-Mode = 3",
                                               "Spectra Eval-Beg = 1011",
                                               "Spectra Eval-End = 1012",
                                               "Spectra Area-Split = 1013",
                                               "Fir-Filter-Type = 7",
                                               "Fir-Filter-Npoint = 1016",
                                               "RS-232-Mode = 4",
                                               "RS-232-Baudrate = 3",
                                               "Hold-Time [ms] = 1019"};
  // The whole list is compared, so a changed order, an extra key or a missing one fails. Values
  // from 1000 up carry the word's index: Average = 1014 stands before Spectra Eval-Beg = 1011, so
  // the file's order is not that of the words.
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
  // Row 7 of SET1 is section 23 + 7 = 30. Its values are 20000 + 10 * 7 + word, and the jump from
  // 20072 to 20074 is one of the two words left out.
  EXPECT_EQ(sections[23 + 7].lines, row7OfSet1);
  for (std::size_t s = 2; s < sections.size(); ++s) EXPECT_EQ(sections[s].lines.size(), 6U);
}

TEST_F(ParameterFileTest, ReadingBackRestoresEveryFiledWordAndNothingElse) {
  FillDistinct();
  ASSERT_EQ(WriteParaToIniFile(path_), 0);
  // Copies have to be taken now, because the reset below overwrites the globals they come from.
  const ParameterSet written0 = pset0, written1 = pset1;
  const TeachTable table0 = ttable0, table1 = ttable1;

  InitParameterModel();
  // The result is an optional refusal, so an empty one means that the file was accepted.
  ASSERT_FALSE(ReadParaFromIniFile(path_));

  for (auto [read, written] : {std::pair{&pset0, &written0}, std::pair{&pset1, &written1}}) {
    ParameterSet expected = *written;
    // These two words have no key in the file. FillDistinct had given them other values, but after
    // the reset and the read they must hold their defaults.
    expected.Aux_Flag = DefaultParameterSet().Aux_Flag;
    expected.Structure_Group = DefaultParameterSet().Structure_Group;
    EXPECT_EQ(*read, expected);
  }
  for (auto [read, written] : {std::pair{&ttable0, &table0}, std::pair{&ttable1, &table1}}) {
    for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
      // Rows from TTABLE_USED_ROWS on are expected to be all zero, although FillDistinct had
      // filled them: the file has no section for them.
      TeachRow expected = r < TTABLE_USED_ROWS ? (*written)[r] : TeachRow{};
      if (r < TTABLE_USED_ROWS) {
        expected[VLEN] = kDefaultTeachRow[VLEN];
        expected[GROUP] = kDefaultTeachRow[GROUP];
      }
      EXPECT_EQ((*read)[r], expected) << "row " << r;
    }
  }
}

// A whole file of default records, with edits: each replaces the first line
// that starts with its first part (within the section of its second part).
struct Edit {
  std::string section;  // "[PSET0]"; empty: the whole text
  std::string from;     // the start of the line to replace, or of the section to drop
  std::string to;       // the replacement line; empty drops the line
};

// Resets the model and overwrites the file at path as side effects. A caller that wants other
// values in the model must therefore set them after this call, as both parameterised tests do with
// FillNonDefault.
std::string DefaultFileText(const std::string& path) {
  InitParameterModel();
  EXPECT_EQ(WriteParaToIniFile(path), 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The edits run in order, each on the text the one before left. A later edit can therefore name a
// heading that an earlier one rewrote, as KeysInAnyLetterCase does.
std::string Edited(std::string text, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    const std::size_t from = e.section.empty() ? 0 : text.find(e.section + "\r\n");
    EXPECT_NE(from, std::string::npos) << e.section;
    // The CR LF in front ties the match to the start of a line, so "Tolerance" does not hit
    // "Exposure Time Tolerance". The search starts at the heading but does not stop at the
    // section's end, so the key must exist in that section.
    const std::size_t line = text.find("\r\n" + e.from, from);
    EXPECT_NE(line, std::string::npos) << e.from;
    if (line == std::string::npos) continue;
    const std::size_t end = text.find("\r\n", line + 2);
    // The replaced span is the line with its own CR LF. An empty replacement thus leaves no empty
    // line behind, which would close the section early. A replacement may itself hold several
    // lines, which is how duplicate keys and whole sections are put in.
    text.replace(line + 2, end + 2 - (line + 2), e.to.empty() ? "" : e.to + "\r\n");
  }
  return text;
}

// Different from the defaults everywhere, so that a read that took anything
// shows.
void FillNonDefault() {
  pset0.Power = 5;
  pset1.Power = 6;
  pset0.Calc_Mode = 9;
  ttable0[3][TOL] = 7;
  ttable1[20][FREQ] = 8;
}

struct Refused {
  const char* name;
  // Gets the text of a complete default file and returns the one to be refused, so a case can
  // state just its difference or ignore the argument.
  std::function<std::string(const std::string& full)> text;  // the file, from a whole one
  ParaFileRefusal expected;                                  // reason: its start
};

// The case's name where gtest lists a parameter.
void PrintTo(const Refused& c, std::ostream* out) {
  *out << c.name;
}

class ParameterFileRefusal : public ParameterFileTest,
                             public testing::WithParamInterface<Refused> {};

// A refused file changes no record and names what was refused.
TEST_P(ParameterFileRefusal, ChangesNothingAndSaysWhy) {
  const std::string full = DefaultFileText(path_);
  WriteText(GetParam().text(full));
  // The order matters: DefaultFileText resets the model, so it has to come before this fill, and
  // the copies below must come after it.
  FillNonDefault();
  const ParameterSet set0 = pset0, set1 = pset1;
  const TeachTable table0 = ttable0, table1 = ttable1;

  const std::optional<ParaFileRefusal> refused = ReadParaFromIniFile(path_);

  // An ASSERT, since the optional is dereferenced next; a file wrongly accepted ends the test
  // here.
  ASSERT_TRUE(refused);
  const ParaFileRefusal& expected = GetParam().expected;
  EXPECT_EQ(refused->section, expected.section);
  EXPECT_EQ(refused->key, expected.key);
  EXPECT_EQ(refused->value, expected.value);
  // Comparing the start lets a case give "not a whole number" without the range that may follow.
  // The section, key and value above must match in full.
  EXPECT_TRUE(refused->reason.starts_with(expected.reason)) << refused->reason;
  // Whole sets and tables are compared, so values from sections ahead of the faulty one must not
  // have been stored either. The cut in the last section has 43 complete ones before it.
  EXPECT_EQ(pset0, set0);
  EXPECT_EQ(pset1, set1);
  EXPECT_EQ(ttable0, table0);
  EXPECT_EQ(ttable1, table1);
}

std::string RandomBytes(std::size_t n) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The returned function holds its own copy of the edits, because it runs in the test body, long
// after this call has returned.
std::function<std::string(const std::string&)> With(std::vector<Edit> edits) {
  return [edits](const std::string& full) { return Edited(full, edits); };
}

// Ignores the complete file it is handed; for cases whose text has nothing in common with one.
std::function<std::string(const std::string&)> Fixed(std::string text) {
  return [text](const std::string&) { return text; };
}

// Drops a whole section, its heading, items and empty line.
std::function<std::string(const std::string&)> Without(std::string section) {
  return [section](const std::string& full) {
    const std::size_t at = full.find("[" + section + "]\r\n");
    EXPECT_NE(at, std::string::npos);
    // The first double CR LF after the heading is the end of the last item plus the empty line.
    // Skipping its 4 characters leaves the next heading right where the dropped one stood.
    const std::size_t end = full.find("\r\n\r\n", at);
    return full.substr(0, at) + full.substr(end + 4);
  };
}

// Expected where the text has no heading of a parameter file at all, even if it is a well-formed
// file of another kind. A lone [PSET1] is enough to get past this, and then PSET0 is reported as
// missing.
const char* const kNoSection = "not a parameter file";
const char* const kMissing = "section missing";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFileRefusal,
    testing::Values(
        Refused{"Empty", Fixed(""), {"", "", "", kNoSection}},
        Refused{"RandomBytes", Fixed(RandomBytes(4000)), {"", "", "", kNoSection}},
        Refused{
            "OtherIniFile", Fixed("[CONNECTION]\r\nCOMM TYPE = 1\r\n"), {"", "", "", kNoSection}},
        Refused{"OnlyPset1Heading", Fixed("[PSET1]\r\n"), {"PSET0", "", "", kMissing}},
        Refused{"CutAt300Bytes",
                [](const std::string& full) { return full.substr(0, 300); },
                {"PSET0", "Fir-Filter-Npoint", "", "key missing"}},
        Refused{"CutInTheLastSection",
                [](const std::string& full) { return full.substr(0, full.size() - 20); },
                {"TEACH-VECTOR-SET1 20", "Exposure Time Tolerance", "", "key missing"}},
        Refused{"AKeyMissing",
                With({{"[PSET1]", "Corr-Mode", ""}}),
                {"PSET1", "Corr-Mode", "", "key missing"}},
        Refused{"ATeachRowMissing",
                Without("TEACH-VECTOR-SET0 7"),
                {"TEACH-VECTOR-SET0 7", "", "", kMissing}},
        Refused{"CalcModeBeyond16Bits",
                With({{"[PSET1]", "Calc-Mode", "Calc-Mode = 70000"}}),
                {"PSET1", "Calc-Mode", "70000", "not a whole number from 0 to 13"}},
        Refused{"CalcModeBeyondItsList",
                With({{"[PSET0]", "Calc-Mode", "Calc-Mode = 14"}}),
                {"PSET0", "Calc-Mode", "14", "not a whole number from 0 to 13"}},
        Refused{"MaxVectorNoBeyondTheTable",
                With({{"[PSET0]", "Max-Vector-No", "Max-Vector-No = 22"}}),
                {"PSET0", "Max-Vector-No", "22", "not a whole number from 0 to 21"}},
        Refused{"BaudRateBeyondItsList",
                With({{"[PSET1]", "RS-232-Baudrate", "RS-232-Baudrate = 5"}}),
                {"PSET1", "RS-232-Baudrate", "5", "not a whole number from 0 to 4"}},
        Refused{"PowerNegative",
                With({{"[PSET0]", "Power", "Power = -1"}}),
                {"PSET0", "Power", "-1", "not a whole number from 0 to 65535"}},
        Refused{"ExposureTimeBeyond16Bits",
                With({{"[PSET0]", "Exposure-Time", "Exposure-Time = 65536"}}),
                {"PSET0", "Exposure-Time", "65536", "not a whole number from 0 to 65535"}},
        Refused{"FrequencyBeyond16Bits",
                With({{"[TEACH-VECTOR-SET0 4]", "Frequency at max. Amplitude",
                       "Frequency at max. Amplitude = 70000"}}),
                {"TEACH-VECTOR-SET0 4", "Frequency at max. Amplitude", "70000",
                 "not a whole number from 0 to 65535"}},
        Refused{"ToleranceNegative",
                With({{"[TEACH-VECTOR-SET1 0]", "Tolerance", "Tolerance = -5"}}),
                {"TEACH-VECTOR-SET1 0", "Tolerance", "-5", "not a whole number"}},
        Refused{"NotANumber",
                With({{"[PSET0]", "Average", "Average = 12x"}}),
                {"PSET0", "Average", "12x", "not a whole number"}},
        Refused{"Blank",
                With({{"[PSET1]", "Hold-Time [ms]", "Hold-Time [ms] = \"\""}}),
                {"PSET1", "Hold-Time [ms]", "\"\"", "not a whole number"}},
        // The key is there with nothing after "=": an empty value, not a missing key.
        Refused{"NothingAfterTheEqualsSign",
                With({{"[PSET0]", "Average", "Average = "}}),
                {"PSET0", "Average", "\"\"", "not a whole number from 0 to 65535"}},
        Refused{"NothingAfterTheEqualsSignInATeachRow",
                With({{"[TEACH-VECTOR-SET1 3]", "Tolerance", "Tolerance="}}),
                {"TEACH-VECTOR-SET1 3", "Tolerance", "\"\"", "not a whole number"}},
        // A valueless line in another section is no value of this one.
        Refused{"NothingAfterTheEqualsSignElsewhere",
                With({{"[PSET1]", "Corr-Mode", ""},
                      {"[TEACH-VECTOR-SET0 0]", "Tolerance", "Tolerance = 4\r\nCorr-Mode = "}}),
                {"PSET1", "Corr-Mode", "", "key missing"}},
        Refused{"BeyondThe32BitRange",
                With({{"[PSET1]", "Power", "Power = 4294967296"}}),
                {"PSET1", "Power", "4294967296", "not a whole number"}},
        Refused{"AControlCharacterIsShownEscaped",
                With({{"[PSET1]", "Power", "Power = 1\t2"}}),
                {"PSET1", "Power", "1\\t2", "not a whole number"}}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST_F(ParameterFileTest, FilesThatCannotBeReadAreRefusedWithTheSystemsReason) {
  const ParaFileRefusal missing = *ReadParaFromIniFile((dir_ / "absent.ini").string());
  EXPECT_EQ(missing.reason, "cannot be read (No such file or directory)");
  // On Linux a folder can be opened for reading and fails at the read itself, so this takes
  // another path to the refusal than the absent file does.
  const ParaFileRefusal folder = *ReadParaFromIniFile(dir_.string());
  EXPECT_EQ(folder.reason, "cannot be read (Is a directory)");
  EXPECT_EQ(ParaFileRefusalText("/x/p.ini", missing),
            "Parameter file \"/x/p.ini\" refused: cannot be read (No such file or directory)");
  // Empty fields drop out of the text together with their punctuation: a value follows its key
  // after " = ", a key without one goes straight to the colon, and a section alone has no colon
  // before the reason.
  EXPECT_EQ(ParaFileRefusalText("/x/p.ini", {"PSET0", "Calc-Mode", "70000", "too big"}),
            "Parameter file \"/x/p.ini\" refused: [PSET0] Calc-Mode = 70000: too big");
  EXPECT_EQ(ParaFileRefusalText("p.ini", {"PSET1", "", "", "section missing"}),
            "Parameter file \"p.ini\" refused: [PSET1] section missing");
  EXPECT_EQ(ParaFileRefusalText("p.ini", {"PSET1", "Corr-Mode", "", "key missing"}),
            "Parameter file \"p.ini\" refused: [PSET1] Corr-Mode: key missing");
}

// Whole files that are read, and what they fill.
struct ReadCase {
  const char* name;
  std::vector<Edit> edits;
  // Runs after a successful read and looks at the global sets and tables.
  std::function<void()> check;
};

// gtest finds this through the type's namespace; without it a failure would list the parameter as
// raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ParameterFileRead : public ParameterFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ParameterFileRead, FillsWhatTheFileHolds) {
  const std::string full = DefaultFileText(path_);
  WriteText(Edited(full, GetParam().edits));
  // Needed so that a default value in the file shows as read: ttable0[3][TOL] is 7 before the
  // read, and one case expects the 0 from its file.
  FillNonDefault();
  ASSERT_FALSE(ReadParaFromIniFile(path_));
  GetParam().check();
}

const ParameterSet kDefaultSet = DefaultParameterSet();
// At namespace scope, so that the checks below can name it without a capture.
const TeachTable kDefaultTable = DefaultTeachTable();

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFileRead,
    testing::Values(
        ReadCase{"ValuesAtTheirLimits",
                 {{"[PSET0]", "Calc-Mode", "Calc-Mode = 13"},
                  {"[PSET0]", "Max-Vector-No", "Max-Vector-No = 21"},
                  {"[PSET0]", "Power", "Power = 65535"},
                  {"[PSET1]", "Max-Vector-No", "Max-Vector-No = 0"},
                  {"[PSET1]", "Fir-Filter-Type", "Fir-Filter-Type = 7"},
                  {"[TEACH-VECTOR-SET0 3]", "Tolerance", "Tolerance = 0"},
                  {"[TEACH-VECTOR-SET1 20]", "Frequency at max. Amplitude",
                   "Frequency at max. Amplitude = 65535"}},
                 [] {
                   EXPECT_EQ(pset0.Calc_Mode, 13);
                   EXPECT_EQ(pset0.Max_Vector_No, 21);
                   EXPECT_EQ(pset0.Power, 65535);
                   EXPECT_EQ(pset1.Max_Vector_No, 0);
                   EXPECT_EQ(pset1.Fir_Filter_Type, 7);
                   EXPECT_EQ(ttable0[3][TOL], 0);
                   EXPECT_EQ(ttable1[20][FREQ], 65535);
                 }},
        ReadCase{"ExposureTimeTwiceTakesTheFirst",
                 {{"[PSET0]", "Exposure-Time", "Exposure-Time = 111"},
                  {"[PSET0]", "Hold-Time [ms]", "Hold-Time [ms] = 300\r\nExposure-Time = 222"}},
                 [] {
                   EXPECT_EQ(pset0.Exposure_Time, 111);
                   EXPECT_EQ(pset0.Hold_Time, 300);
                 }},
        // The INI store's integers may carry one sign; the window's own
        // files never do, but files another tool wrote may.
        ReadCase{"ASignBeforeTheDigits",
                 {{"[PSET0]", "Average", "Average = +2"},
                  {"[PSET1]", "Power", "Power = -0"},
                  {"[TEACH-VECTOR-SET0 5]", "Tolerance", "Tolerance = +12"}},
                 [] {
                   EXPECT_EQ(pset0.Average, 2);
                   EXPECT_EQ(pset1.Power, 0);
                   EXPECT_EQ(ttable0[5][TOL], 12);
                 }},
        ReadCase{"AValuelessLineBeforeTheValueIsPassedOver",
                 {{"[PSET0]", "Average", "Average =\r\nAverage = 16"}},
                 [] { EXPECT_EQ(pset0.Average, 16); }},
        ReadCase{"SecondPset0SectionIsNotRead",
                 {{"", "[PSET1]", "[PSET0]\r\nPower = 6\r\n\r\n[PSET1]"}},
                 [] { EXPECT_EQ(pset0.Power, 0); }},
        ReadCase{
            "KeysInAnyLetterCase",
            {{"", "[TEACH-VECTOR-SET0 3]", "[teach-vector-set0 3]"},
             {"[teach-vector-set0 3]", "Exposure Time Tolerance", "EXPOSURE TIME TOLERANCE = 77"},
             {"[TEACH-VECTOR-SET1 20]", "Exposure Time Tolerance", "exposure time tolerance = 88"},
             {"[TEACH-VECTOR-SET1 20]", "Frequency at max. Amplitude",
              "  frequency AT max. amplitude  = 99"}},
            [] {
              EXPECT_EQ(ttable0[3][EXPT_TOL], 77);
              EXPECT_EQ(ttable1[20][EXPT_TOL], 88);
              EXPECT_EQ(ttable1[20][FREQ], 99);
            }},
        ReadCase{"RowsBeyond20AreNotRead",
                 {{"", "[TEACH-VECTOR-SET0 0]",
                   "[TEACH-VECTOR-SET0 21]\r\nAmplitude = 5\r\n\r\n[TEACH-VECTOR-SET0 0]"}},
                 [] {
                   EXPECT_EQ(ttable0, kDefaultTable);
                   EXPECT_EQ(ttable0[21][AMPL], 0);
                 }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// That an earlier file survives a failed write is the atomic writer's part.
TEST_F(ParameterFileTest, AFailedWriteSaysSo) {
  // Makes path_ a regular file, so that a path below it fails for root as well, whom permissions
  // alone would not stop.
  WriteText("earlier\r\n");
  // A path under a regular file can never be created.
  EXPECT_LT(WriteParaToIniFile(path_ + "/under-a-file.ini"), 0);
}

}  // namespace
