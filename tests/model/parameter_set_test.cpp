// Parameter set: wire layout, defaults, normalisation, unit conversions.

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "model/parameter_set.h"
#include "model/units.h"

namespace {

using Word = std::uint16_t ParameterSet::*;

TEST(ParameterSetWire, DefaultsAreThe44LittleEndianBytes) {
  // Exposure-Time 1, Dig-Out-Mode 1, Eval-Mode 1, Calc-Mode 3, Average 1,
  // RS-232-Baudrate 4, Aux-Flag 1; every other word 0.
  const std::array<std::uint8_t, PSET_SIZE> expected = {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 3, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                                        0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
  // Word n stands at byte 2n, low byte first: Calc-Mode, word 5, is the 3 at byte 10, and the baud
  // rate, word 18, is the 4 at byte 36.
  EXPECT_EQ(ToWire(DefaultParameterSet()), expected);
}

TEST(ParameterSetWire, EachWordSitsAtItsOffsetLowByteFirstAndRoundTrips) {
  std::array<std::uint8_t, PSET_SIZE> bytes{};
  // All 44 bytes differ, from 0xA0 to 0xCB, so a swapped pair or a shifted word gives a wrong
  // value. The word at offset 18 is made of B2 and B3 and reads 0xB3B2.
  for (std::size_t i = 0; i < PSET_SIZE; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  const ParameterSet set = FromWire(bytes);
  EXPECT_EQ(set.Power, 0xA1A0);
  EXPECT_EQ(set.Exposure_Time, 0xA3A2);
  EXPECT_EQ(set.Max_Vector_No, 0xB3B2);    // word 9, offset 18
  EXPECT_EQ(set.Average, 0xBDBC);          // word 14, offset 28
  EXPECT_EQ(set.Hold_Time, 0xC7C6);        // word 19, offset 38
  EXPECT_EQ(set.Structure_Group, 0xCBCA);  // word 21, offset 42
  // Comparing all bytes also covers the words not checked one by one above.
  EXPECT_EQ(ToWire(set), bytes);
}

struct NormaliseCase {
  const char* name;
  // A pointer to the member under test, so one test body serves every word.
  Word word;
  std::uint16_t in;
  std::uint16_t out;
};

class Normalise : public testing::TestWithParam<NormaliseCase> {};

// Every other word keeps what normalising the defaults gives it.
TEST_P(Normalise, CorrectsOnlyItsWord) {
  const NormaliseCase& c = GetParam();
  // The defaults do not all lie within their ranges: Max_Vector_No and Hold_Time start at 0 and
  // become 1 and 100. The expectation therefore has to be normalised as well before the word under
  // test is set.
  ParameterSet expected = DefaultParameterSet();
  NormaliseParameterSet(expected);
  expected.*c.word = c.out;

  ParameterSet set = DefaultParameterSet();
  set.*c.word = c.in;
  NormaliseParameterSet(set);
  EXPECT_EQ(set.*c.word, c.out);
  // The whole set is compared, so a correction that also touches another word fails here.
  EXPECT_EQ(set, expected);
}

// Most cases sit on or just past a limit. Some words are held to the nearest limit, as Hold_Time
// 99 becoming 100. Others fall back to a fixed value: Corr_Threshold 101 becomes 90 although 100
// is allowed, and Exposure_Mode 5 becomes 0. Where in equals out the word must stay. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalise,
    testing::Values(
        NormaliseCase{"CorrThreshold150To90", &ParameterSet::Corr_Threshold, 150, 90},
        NormaliseCase{"CorrThreshold101To90", &ParameterSet::Corr_Threshold, 101, 90},
        NormaliseCase{"CorrThreshold100Stays", &ParameterSet::Corr_Threshold, 100, 100},
        NormaliseCase{"MaxVector0To1", &ParameterSet::Max_Vector_No, 0, 1},
        NormaliseCase{"MaxVector40To31", &ParameterSet::Max_Vector_No, 40, 31},
        NormaliseCase{"MaxVector31Stays", &ParameterSet::Max_Vector_No, 31, 31},
        NormaliseCase{"HoldTime0To100", &ParameterSet::Hold_Time, 0, 100},
        NormaliseCase{"HoldTime99To100", &ParameterSet::Hold_Time, 99, 100},
        NormaliseCase{"HoldTime5000To1000", &ParameterSet::Hold_Time, 5000, 1000},
        NormaliseCase{"HoldTime1000Stays", &ParameterSet::Hold_Time, 1000, 1000},
        NormaliseCase{"AreaSplit0To1", &ParameterSet::Spectra_Area_Split, 0, 1},
        NormaliseCase{"AreaSplit2000To1260", &ParameterSet::Spectra_Area_Split, 2000, 1260},
        NormaliseCase{"EvalEnd2000To1270", &ParameterSet::Spectra_Eval_End, 2000, 1270},
        NormaliseCase{"EvalBegNeverChanged", &ParameterSet::Spectra_Eval_Beg, 2000, 2000},
        NormaliseCase{"CalcMode20To13", &ParameterSet::Calc_Mode, 20, 13},
        NormaliseCase{"ExposureMode5To0", &ParameterSet::Exposure_Mode, 5, 0},
        NormaliseCase{"EvalMode5To1", &ParameterSet::Eval_Mode, 5, 1},
        NormaliseCase{"DigOutMode5To2", &ParameterSet::Dig_Out_Mode, 5, 2},
        NormaliseCase{"VideoMode2To0", &ParameterSet::Video_Mode, 2, 0},
        NormaliseCase{"CorrMode2To0", &ParameterSet::Corr_Mode, 2, 0},
        NormaliseCase{"TriggerMode4To0", &ParameterSet::Ext_Trigger_Mode, 4, 0},
        NormaliseCase{"Average257To256", &ParameterSet::Average, 257, 256},
        NormaliseCase{"Average0Stays", &ParameterSet::Average, 0, 0},
        NormaliseCase{"Rs232Mode5To0", &ParameterSet::RS_232_Mode, 5, 0},
        NormaliseCase{"Rs232Baud5To4", &ParameterSet::RS_232_Baudrate, 5, 4},
        NormaliseCase{"Power1001To1000", &ParameterSet::Power, 1001, 1000},
        NormaliseCase{"AuxFlag2To1", &ParameterSet::Aux_Flag, 2, 1},
        NormaliseCase{"StructureGroup2To0", &ParameterSet::Structure_Group, 2, 0},
        NormaliseCase{"ExposureTimeNeverChanged", &ParameterSet::Exposure_Time, 65535, 65535},
        NormaliseCase{"FirTypeNeverChanged", &ParameterSet::Fir_Filter_Type, 65535, 65535},
        NormaliseCase{"FirNpointNeverChanged", &ParameterSet::Fir_Filter_Npoint, 65535, 65535}),
    [](const testing::TestParamInfo<NormaliseCase>& info) { return std::string(info.param.name); });

TEST(ParameterSetNormalise, LeavesASetWithinItsRangesAlone) {
  // The values follow the declaration order of the struct, so a field inserted there shifts them.
  // The limited words stand at their upper limit, such as 31 for Max_Vector_No and 256 for
  // Average, which catches a limit set one too low.
  ParameterSet set{1000, 65535, 2,    2,   2, 13, 1, 1, 100,  31, 3,
                   1270, 1270,  1260, 256, 7, 9,  4, 4, 1000, 1,  1};
  const ParameterSet before = set;
  NormaliseParameterSet(set);
  EXPECT_EQ(set, before);
}

TEST(Units, ShownExposureTimeAndSplitCursor) {
  // The stored word is divided by 1000 and keeps its fraction.
  EXPECT_DOUBLE_EQ(ExposureTimeShown(12345), 12.345);
  EXPECT_DOUBLE_EQ(ExposureTimeShown(2500), 2.5);
  // Division by 10 that drops the rest and does not round: 379 gives 37, and 1005 gives 100.
  EXPECT_EQ(SplitCursorLine(379), 37);
  EXPECT_EQ(SplitCursorLine(1005), 100);
}

}  // namespace
