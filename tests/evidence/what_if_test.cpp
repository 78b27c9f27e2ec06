// The what-if check: records evaluated against a candidate table with the
// program's reading, counted per row and none, with the agreement with the
// sensor's own row where the records carry it, and said as text and JSON.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "evidence/what_if.h"

namespace {

// Calculation mode 0 compares FREQ alone.
TeachReading FreqReading(std::size_t rows, std::uint16_t evalMode = 1) {
  // The feature set and the mode number are given separately and must both stand for mode 0. The
  // JSON test reads them back as "FREQ" and 0, and evalMode's default as 1.
  return {.features = CalcModeFeatures(0), .calcMode = 0, .evalMode = evalMode, .rows = rows};
}

// With mode 0, the windows are 95 to 105, 195 to 205 and 295 to 305. They don't overlap, so a FREQ
// falls in one row or in none. Later rows keep their defaults, and the reading's row count decides
// how many rows are used.
TeachTable ThreeRows() {
  TeachTable table = DefaultTeachTable();
  table[0][FREQ] = 100;
  table[0][TOL] = 5;
  table[1][FREQ] = 200;
  table[1][TOL] = 5;
  table[2][FREQ] = 300;
  table[2][TOL] = 5;
  return table;
}

// Only freq bears on a match in mode 0; the other four values are fillers. sensorRow counts from
// 0, so 0 stands for what the text calls row 1.
EvidenceRecord At(std::uint16_t freq, std::uint16_t sensorRow) {
  EvidenceRecord r;
  r.features = {freq, 1, 2, 3, 4};
  r.sensorRow = sensorRow;
  return r;
}

// 6 in row 1, 3 in row 2, none in row 3, 1 in no row; the sensor said
// otherwise for two of them.
std::vector<EvidenceRecord> TenRecords() {
  std::vector<EvidenceRecord> records;
  for (int i = 0; i < 5; ++i) records.push_back(At(100, 0));
  // 105 is exactly TOL 5 above row 1's 100, so this record also pins the edge of the window as
  // inside.
  records.push_back(At(105, 1));  // the sensor's row differs
  for (int i = 0; i < 3; ++i) records.push_back(At(198, 1));
  // 250 is 45 away from the nearest edges, 205 of row 2 and 295 of row 3.
  records.push_back(At(250, 2));  // the sensor matched a row, the reading none
  return records;
}

// A newline at the very end adds no empty last line, and empty text gives no lines, so the
// expected lists hold just the visible lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    // Without this break, npos + 1 would wrap to 0 and the split would start again from the
    // beginning without end.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Agreement compares the row read with the sensor's row, record by record: five at 100 and three
// at 198 agree, while those at 105 and 250 do not, which gives 8 of 10.
TEST(WhatIf, CountsEachRowNoneAndTheAgreementWithTheSensor) {
  const WhatIfResult result = WhatIf(TenRecords(), ThreeRows(), FreqReading(3));
  EXPECT_FALSE(result.featuresMissing);
  EXPECT_EQ(result.records, 10U);
  EXPECT_EQ(result.matched[0], 6U);
  EXPECT_EQ(result.matched[1], 3U);
  EXPECT_EQ(result.matched[2], 0U);
  EXPECT_EQ(result.matchedNone, 1U);
  ASSERT_TRUE(result.agreementKnown);
  EXPECT_EQ(result.agreeing, 8U);
  EXPECT_DOUBLE_EQ(result.AgreementPercent(), 80.0);
  EXPECT_DOUBLE_EQ(result.NonePercent(), 10.0);

  EXPECT_EQ(Lines(WhatIfText(result)), (std::vector<std::string>{
                                           "row 1: 6 records (60.0 %)",
                                           "row 2: 3 records (30.0 %)",
                                           "row 3: 0 records (0.0 %)",
                                           "none: 1 record (10.0 %)",
                                           "agreement with the sensor: 80.0 % of 10 records",
                                       }));
}

// With one row in use, the three records at 198 join the one at 250 under none, 3 + 1 = 4,
// although the table still holds a row that would fit them.
TEST(WhatIf, OnlyTheRowsInUseAreReadAndCounted) {
  const WhatIfResult result = WhatIf(TenRecords(), ThreeRows(), FreqReading(1));
  EXPECT_EQ(result.matched[0], 6U);
  EXPECT_EQ(result.matched[1], 0U);
  EXPECT_EQ(result.matchedNone, 4U);
  const auto lines = Lines(WhatIfText(result));
  // One row, none and the agreement make three lines; the size is asserted first because the lines
  // are then indexed.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "row 1: 6 records (60.0 %)");
  EXPECT_EQ(lines[1], "none: 4 records (40.0 %)");
}

// 12,344 of 12,345 is 99.992 %, which rounding to the nearest tenth would show as 100.0. Full
// agreement must still read 100.0, as the second half checks.
TEST(WhatIf, TheAgreementIsRoundedDownSoThatOneDisagreementShows) {
  std::vector<EvidenceRecord> records(12345, At(100, 0));
  records[77].sensorRow = 1;
  const WhatIfResult result = WhatIf(records, ThreeRows(), FreqReading(3));
  const auto lines = Lines(WhatIfText(result));
  EXPECT_EQ(lines.front(), "row 1: 12,345 records (100.0 %)");
  EXPECT_EQ(lines.back(), "agreement with the sensor: 99.9 % of 12345 records");
  records[77].sensorRow = 0;
  EXPECT_EQ(Lines(WhatIfText(WhatIf(records, ThreeRows(), FreqReading(3)))).back(),
            "agreement with the sensor: 100.0 % of 12345 records");
}

// The missing VLEN does no harm here, since mode 0 compares FREQ alone. The records do have
// sensorRow filled in, but the kinds passed in decide whether it may be used.
TEST(WhatIf, RecordsWithoutTheSensorsRowAreCountedWithoutAgreement) {
  const EvidenceKinds recorderFile{.features = ALL_FEATURES & ~Bit(Feature::Vlen),
                                   .sensorRow = false};
  const WhatIfResult result = WhatIf(TenRecords(), ThreeRows(), FreqReading(3), recorderFile);
  EXPECT_FALSE(result.agreementKnown);
  EXPECT_EQ(result.matched[0], 6U);
  EXPECT_EQ(Lines(WhatIfText(result)).back(),
            "agreement with the sensor: not known (the records do not carry the sensor's row)");
}

// A missing compared feature stops the count altogether: one sentence replaces the row and none
// lines, and the agreement line remains.
TEST(WhatIf, AModeComparingAFeatureTheRecordsLackCountsNothing) {
  const EvidenceKinds recorderFile{.features = ALL_FEATURES & ~Bit(Feature::Vlen),
                                   .sensorRow = false};
  ParameterSet set = DefaultParameterSet();
  set.Calc_Mode = 6;  // FREQ/VLEN + EXPT
  set.Max_Vector_No = 3;
  // This reading comes from a parameter set, not from FreqReading, so the path from Calc_Mode to
  // the compared features is tested too.
  const WhatIfResult result = WhatIf(TenRecords(), ThreeRows(), ReadingOf(set), recorderFile);
  EXPECT_TRUE(result.featuresMissing);
  EXPECT_FALSE(result.agreementKnown);
  EXPECT_EQ(result.matched[0] + result.matched[1] + result.matchedNone, 0U);
  EXPECT_EQ(Lines(WhatIfText(result)),
            (std::vector<std::string>{
                "CALC = FREQ/VLEN (2D) + EXPT compares VLEN, which the records do not carry: of "
                "10 records nothing is counted",
                "agreement with the sensor: not known (the records do not carry the sensor's row)",
            }));

  // The same mode on records that carry VLEN is counted.
  EXPECT_FALSE(WhatIf(TenRecords(), ThreeRows(), ReadingOf(set)).featuresMissing);
}

// Zero records must give 0.0 and not a division by zero. The agreement still counts as known,
// because that depends on the kinds of evidence and not on there being records.
TEST(WhatIf, NoRecordsGiveNoFigures) {
  const WhatIfResult result = WhatIf({}, ThreeRows(), FreqReading(2));
  EXPECT_EQ(Lines(WhatIfText(result)), (std::vector<std::string>{
                                           "row 1: 0 records (0.0 %)",
                                           "row 2: 0 records (0.0 %)",
                                           "none: 0 records (0.0 %)",
                                           "agreement with the sensor: 0.0 % of 0 records",
                                       }));
}

// Parsing the output first makes malformed JSON fail the test, and the checks don't depend on key
// order or spacing.
TEST(WhatIf, TheJsonHoldsWhatTheTextSays) {
  const auto json =
      nlohmann::json::parse(WhatIfJson(WhatIf(TenRecords(), ThreeRows(), FreqReading(3))));
  EXPECT_EQ(json["calc_mode"], 0);
  EXPECT_EQ(json["eval_mode"], 1);
  EXPECT_EQ(json["features"], "FREQ");
  EXPECT_EQ(json["records"], 10);
  // The array has one entry for each row in use, and "row" counts from 1 as in the text, so
  // element 0 is row 1.
  ASSERT_EQ(json["matched"].size(), 3U);
  EXPECT_EQ(json["matched"][0]["row"], 1);
  EXPECT_EQ(json["matched"][0]["records"], 6);
  EXPECT_EQ(json["matched"][1]["records"], 3);
  EXPECT_EQ(json["none"]["records"], 1);
  EXPECT_EQ(json["agreement"]["known"], true);
  EXPECT_EQ(json["agreement"]["agreeing"], 8);
  EXPECT_DOUBLE_EQ(json["agreement"]["percent"].get<double>(), 80.0);

  // All features are present here, so the sensor's row is the one thing lacking and the reason
  // given must name it.
  const auto unknown = nlohmann::json::parse(WhatIfJson(WhatIf(
      TenRecords(), ThreeRows(), FreqReading(3), {.features = ALL_FEATURES, .sensorRow = false})));
  EXPECT_EQ(unknown["agreement"]["known"], false);
  EXPECT_EQ(unknown["agreement"]["reason"], "the records do not carry the sensor's row");
}

// 80 of 2,000 records at 150, between the windows of rows 1 and 2, make 4 %. The line shows no
// agreement, so the sensor row 255 given to them has no effect on it.
TEST(WhatIf, ThePreviewLineSaysTheShareThatWouldMatchNoRow) {
  std::vector<EvidenceRecord> records(2000, At(100, 0));
  for (int i = 0; i < 80; ++i) records[i] = At(150, 255);
  EXPECT_EQ(WhatIfPreviewLine(WhatIf(records, ThreeRows(), FreqReading(3))),
            "with these edits, 4 % of the last 2,000 records would match no row");
}

}  // namespace
