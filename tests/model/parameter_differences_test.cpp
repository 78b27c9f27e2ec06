// Comparing two values of the sensor's parameters: which fields, by which
// names, with which texts.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/parameter_differences.h"

namespace {

// Two calls with different memory give values that differ in their source alone, as the parameters
// are the defaults both times. The tests lean on that: what they then change is the whole expected
// difference.
SensorParameters Sensor(ParameterMemory memory) {
  SensorParameters value = DefaultSensorParameters();
  value.source.memory = memory;
  value.source.serial = "40000";
  return value;
}

// Keeps the order of the fields, so an expectation on these lines checks the order of the
// differences along with their texts.
std::vector<std::string> Lines(const ParameterDifferences& differences) {
  std::vector<std::string> lines;
  for (const auto& d : differences.fields) lines.push_back(DifferenceLine(d));
  return lines;
}

// The change is made to a value that starts from the defaults, and lines is everything that may be
// reported for it, so a side effect on another field fails the case.
struct Case {
  const char* what;
  std::function<void(SensorParameters&)> change;
  std::vector<std::string> lines;
};

TEST(ParameterDifferences, EachChangedFieldIsOneLineByItsNameWithItsMeaning) {
  // The left number of each line is the default, the right one what the case wrote. The meaning in
  // brackets follows the number where there is one: Exposure-Time 2500 reads 2.500 ms, a teach
  // EXPT of 12 reads 0.12, while Power 700 stays bare. Indices count from 0 and printed rows from
  // 1, so table(0)[3] is "SET0 row 4".
  const std::vector<Case> cases = {
      {"a mode, by its caption",
       [](auto& v) { v.set(0).Calc_Mode = 5; },
       {"SET0 Calc-Mode: 3 (CALC = VLEN) -> 5 (CALC = FREQ/AREA (2D) + EXPT)"}},
      {"a value no list holds is its number",
       [](auto& v) { v.set(1).Calc_Mode = 20; },
       {"SET1 Calc-Mode: 3 (CALC = VLEN) -> 20"}},
      {"a time in its unit",
       [](auto& v) { v.set(0).Exposure_Time = 2500; },
       {"SET0 Exposure-Time: 1 (0.001 ms) -> 2500 (2.500 ms)"}},
      {"the filters switched on",
       [](auto& v) { v.set(0).Fir_Filter_Type = 5; },
       {"SET0 Fir-Filter-Type: 0 (no filter) -> 5 (FREQUENCY + SPECTRA SUM)"}},
      {"a plain number", [](auto& v) { v.set(1).Power = 700; }, {"SET1 Power: 0 -> 700"}},
      {"a word the file does not carry",
       [](auto& v) { v.set(0).Structure_Group = 1; },
       {"SET0 Structure-Group: 0 (GROUP = OFF) -> 1 (GROUP = ON)"}},
      {"a teach cell by row and column",
       [](auto& v) { v.table(0)[3][EXPT] = 12; },
       {"SET0 row 4 EXPT: 10 (0.10) -> 12 (0.12)"}},
      {"a cell of a row beyond the grid",
       [](auto& v) { v.table(1)[30][GROUP] = 2; },
       {"SET1 row 31 GROUP: 0 -> 2"}},
      {"several, set 0 first, set words before the table",
       [](auto& v) {
         // Written in the reverse of the expected order, so the sorting has to come from Compare
         // and not from the order of the changes.
         v.table(1)[0][FREQ] = 40;
         v.set(1).Max_Vector_No = 4;
         v.set(0).Dig_Out_Mode = DIGOUT_BINARY;
       },
       {"SET0 Dig-Out-Mode: 1 (DIRECT-HI) -> 2 (BINARY)", "SET1 Max-Vector-No: 0 -> 4",
        "SET1 row 1 FREQ: 32 -> 40"}},
  };
  for (const Case& c : cases) {
    // A new pair for each case keeps one change out of the next. The memories differ on purpose: a
    // source that counted as a difference would add a line to each case.
    const SensorParameters before = Sensor(ParameterMemory::Ram);
    SensorParameters after = Sensor(ParameterMemory::Eeprom);
    c.change(after);
    const ParameterDifferences differences = Compare(before, after);
    EXPECT_EQ(Lines(differences), c.lines) << c.what;
    EXPECT_FALSE(differences.equal()) << c.what;
    // Neither source is marked fileWordsOnly, so no word may be left out here.
    EXPECT_TRUE(differences.notCompared.empty()) << c.what;
  }
}

TEST(ParameterDifferences, EqualValuesFromDifferentPlacesAreEqual) {
  const ParameterDifferences differences =
      Compare(Sensor(ParameterMemory::Ram), Sensor(ParameterMemory::Eeprom));
  EXPECT_TRUE(differences.equal());
  EXPECT_EQ(NotComparedLine(differences), "");
}

TEST(ParameterDifferences, TheSetFilterKeepsOneSet) {
  // Both values start as one copy, which leaves the four edits below, two in each set, as the only
  // differences.
  const SensorParameters before = Sensor(ParameterMemory::Ram);
  SensorParameters after = before;
  after.set(0).Power = 1;
  after.table(0)[0][AMPL] = 1;
  after.set(1).Power = 2;
  after.table(1)[20][TOL] = 2;
  // The third argument is the set's number from 0, so 1 selects SET1. It holds for the set words
  // and the teach rows alike.
  EXPECT_EQ(Lines(Compare(before, after, 1)),
            (std::vector<std::string>{"SET1 Power: 0 -> 2", "SET1 row 21 TOL: 4 -> 2"}));
  EXPECT_EQ(Compare(before, after, 0).fields.size(), 2U);
  EXPECT_EQ(Compare(before, after).fields.size(), 4U);
}

// A plain parameter file does not carry Aux-Flag, Structure-Group, VLEN,
// GROUP and rows 22..31: what the value holds there is not the file's.
TEST(ParameterDifferences, WordsAPlainFileDoesNotCarryAreLeftOutAndSaidOnce) {
  SensorParameters file = Sensor(ParameterMemory::File);
  // This mark is what limits the comparison. The edits to ram below each touch one of the kinds of
  // words it leaves out; index 25 is row 26, inside 22 to 31.
  file.source.fileWordsOnly = true;
  SensorParameters ram = Sensor(ParameterMemory::Ram);
  ram.set(0).Aux_Flag = 0;
  ram.set(1).Structure_Group = 1;
  ram.table(0)[2][VLEN] = 7;
  ram.table(1)[5][GROUP] = 3;
  ram.table(0)[25][FREQ] = 9;

  // One marked side is enough, whichever argument it is: a word that one side cannot vouch for is
  // compared in neither direction.
  for (const bool fileFirst : {true, false}) {
    const ParameterDifferences d = fileFirst ? Compare(file, ram) : Compare(ram, file);
    // equal() speaks of the compared words alone. It is true here although the two values differ,
    // so whoever reports equality has to show the line of words not compared with it.
    EXPECT_TRUE(d.equal());
    EXPECT_EQ(NotComparedLine(d),
              "not compared, a parameter file does not carry them: Aux-Flag, Structure-Group, "
              "VLEN, GROUP, teach rows 22 to 31");
  }
  // What the file carries is compared all the same.
  ram.table(1)[20][EXPT_TOL] = 3;
  // Index 20 is row 21, the last row before those left out, so the limit is checked from its inner
  // side.
  EXPECT_EQ(Lines(Compare(file, ram)),
            (std::vector<std::string>{"SET1 row 21 EXPT-TOL: 2 (0.02) -> 3 (0.03)"}));
}

TEST(ParameterDifferences, TheJsonFormCarriesEveryFieldAndBothSources) {
  SensorParameters a = Sensor(ParameterMemory::Ram);
  // The quotation marks in the name check that the writer escapes strings; unescaped they would
  // end the string early and the parse below would fail.
  a.source.family = "VELMAR \"X\"";
  SensorParameters b = Sensor(ParameterMemory::File);
  b.source.path = "/tmp/para.ini";
  b.source.fileWordsOnly = true;
  b.set(0).Calc_Mode = 5;
  b.table(1)[3][EXPT] = 12;

  const std::string json = DifferencesJson(Compare(a, b), a.source, b.source);
  QJsonParseError error{};
  // Read back with a parser rather than compared as text, so the order of the keys and the spacing
  // are free to change.
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
  EXPECT_FALSE(o["equal"].toBool());
  EXPECT_EQ(o["a"]["memory"].toString(), "RAM");
  EXPECT_EQ(o["a"]["family"].toString(), "VELMAR \"X\"");
  // isNull() is false for a key that is absent, so an unset path has to be written as an explicit
  // null. The same goes for the time of b.
  EXPECT_TRUE(o["a"]["path"].isNull());
  EXPECT_EQ(o["b"]["memory"].toString(), "FILE");
  EXPECT_EQ(o["b"]["path"].toString(), "/tmp/para.ini");
  EXPECT_TRUE(o["b"]["time"].isNull());

  const QJsonArray list = o["differences"].toArray();
  // Stops the test on a wrong count, since the entries are then taken by position: the set word of
  // set 0 comes before the teach cell of set 1.
  ASSERT_EQ(list.size(), 2);
  const QJsonObject word = list[0].toObject();
  EXPECT_EQ(word["set"].toInt(), 0);
  EXPECT_EQ(word["kind"].toString(), "parameter");
  EXPECT_EQ(word["name"].toString(), "Calc-Mode");
  EXPECT_EQ(word["key"].toString(), "Calc-Mode");
  EXPECT_EQ(word["word"].toInt(), 5);
  EXPECT_EQ(word["before"].toInt(), 3);
  EXPECT_EQ(word["after"].toInt(), 5);
  EXPECT_EQ(word["afterText"].toString(), "5 (CALC = FREQ/AREA (2D) + EXPT)");
  EXPECT_FALSE(word.contains("row"));
  // The set counts from 0 and the row from 1: table(1)[3] becomes set 1, row 4. For a cell, name
  // and key differ, where for Calc-Mode above they are the same.
  const QJsonObject cell = list[1].toObject();
  EXPECT_EQ(cell["kind"].toString(), "teach");
  EXPECT_EQ(cell["set"].toInt(), 1);
  EXPECT_EQ(cell["row"].toInt(), 4);
  EXPECT_EQ(cell["name"].toString(), "EXPT");
  EXPECT_EQ(cell["key"].toString(), "Exposure Time");
  EXPECT_EQ(cell["beforeText"].toString(), "10 (0.10)");
  // One entry for each of Aux-Flag, Structure-Group, VLEN and GROUP, and a single one for all the
  // rows 22 to 31.
  EXPECT_EQ(o["notCompared"].toArray().size(), 5);
}

TEST(ParameterSource, TimesReadBackAsWrittenAndOtherFormsAreRefused) {
  const auto time = ParameterTimeFromText("2027-01-03T11:36:46Z");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(ParameterTimeText(*time), "2027-01-03T11:36:46Z");
  // In turn: nothing at all, a blank for the T, month 13, a day February does not have, hour 24,
  // and no closing Z. The calendar is checked as well as the pattern.
  for (const char* bad : {"", "2027-01-03 11:36:46Z", "2027-13-03T11:36:46Z",
                          "2027-02-30T11:36:46Z", "2027-01-03T24:00:00Z", "2027-01-03T11:36:46"}) {
    EXPECT_FALSE(ParameterTimeFromText(bad).has_value()) << bad;
  }
  EXPECT_EQ(ParameterMemoryNamed("eeprom"), ParameterMemory::Eeprom);
  EXPECT_FALSE(ParameterMemoryNamed("flash").has_value());
}

}  // namespace
