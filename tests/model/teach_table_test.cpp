// Teach table layout, the current-set selection and the vector-count limit.

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "model/teach_table.h"

namespace {

// A row is eight 16-bit words, low byte first, so {32, 0} reads as 32 and the next pair as 64. At
// 16 bytes a row, rows 0 to 20 cover bytes 0 to 335, and the bytes from 336 on must be zero.
TEST(TeachTableWire, DefaultTableFillsRows0To20AndLeavesTheRestZero) {
  const auto bytes = ToWire(DefaultTeachTable());
  const std::array<std::uint8_t, TROW_SIZE> row = {32, 0, 64, 0, 100, 0, 100, 0,
                                                   10, 0, 4,  0, 2,   0, 0,   0};
  for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
    for (std::size_t b = 0; b < TROW_SIZE; ++b) {
      EXPECT_EQ(bytes[r * TROW_SIZE + b], r < 21 ? row[b] : 0) << "row " << r << " byte " << b;
    }
  }
}

TEST(TeachTableWire, EveryRowRoundTripsIncludingTheUnusedOnes) {
  // Rows 21..30 are never shown, but what the sensor sent goes back unchanged.
  std::array<std::uint8_t, TTABLE_SIZE> bytes{};
  // The factor 7 is odd, so no byte value repeats within 256 bytes and a swapped or shifted byte
  // shows. Bytes 0 and 1 are 3 and 10, which makes the first word 3 + 2560 = 2563.
  for (std::size_t i = 0; i < TTABLE_SIZE; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const TeachTable table = FromWire(bytes);
  EXPECT_EQ(table[0][FREQ], 3 | (10 << 8));
  // Row 30 starts at byte 480 and GROUP is its last word, at 494 and 495. The casts cut each value
  // to a byte before it is shifted: 3461 becomes 133 and 3468 becomes 140, together 35973.
  EXPECT_EQ(table[30][GROUP],
            static_cast<std::uint8_t>(494 * 7 + 3) | (static_cast<std::uint8_t>(495 * 7 + 3) << 8));
  EXPECT_EQ(ToWire(table), bytes);

  // A TEACH reply replaces one row: its 16 bytes in the same layout.
  const std::array<std::uint8_t, TROW_SIZE> reply = {0x34, 0x12, 2, 0, 3, 0, 4, 0,
                                                     5,    0,    6, 0, 7, 0, 8, 0};
  const TeachRow row = FromWire(reply);
  EXPECT_EQ(row, (TeachRow{0x1234, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ToWire(row), reply);
}

TEST(ParameterModel, StartValuesAndSetSelection) {
  // The model is global state. Values of both sets, both tables and the row are changed first, so
  // the checks after InitParameterModel can't pass on values that were never touched. Row 25 lies
  // in the part that starts as zeros, which the reset has to clear as well.
  pset1.Power = 500;
  ttable0[3][AMPL] = 999;
  ttable1[25][FREQ] = 7;
  tRow = 4;
  SelectParameterSet(1);
  EXPECT_EQ(paraSet, 1);
  EXPECT_EQ(ppset, &pset1);
  EXPECT_EQ(pttable, &ttable1);

  InitParameterModel();
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(ppset, &pset0);
  EXPECT_EQ(pttable, &ttable0);
  EXPECT_EQ(tRow, 0);
  EXPECT_EQ(pset0, DefaultParameterSet());
  EXPECT_EQ(pset1, DefaultParameterSet());
  EXPECT_EQ(ttable0, DefaultTeachTable());
  EXPECT_EQ(ttable1, DefaultTeachTable());
}

TEST(VectorCountLimit, FollowsOutputModeStructureGroupAndHardware) {
  struct Case {
    std::uint16_t hwMaxBinary, hwMaxOut;  // as identification sets them
    std::uint16_t digOut, group;
    std::uint16_t limit;
  };
  const Case cases[] = {
      {7, 3, DIGOUT_BINARY, 0, 7},      // PX3: BINARY, group off
      {7, 3, DIGOUT_BINARY, 1, 21},     // group on: every row
      {7, 3, DIGOUT_DIRECT_LO, 0, 3},   // DIRECT
      {7, 3, DIGOUT_DIRECT_HI, 1, 21},  //
      {21, 5, DIGOUT_BINARY, 0, 21},    // other hardware
      {21, 5, DIGOUT_DIRECT_HI, 0, 5},  //
      {21, 5, DIGOUT_DIRECT_LO, 2, 5},  // a group word above 1 counts as off
  };
  for (const Case& c : cases) {
    // MAXVECT keeps its start value of 21, the limit the group-on cases expect, while the two
    // limits below take the case's own numbers.
    InitSensorLimits();
    MAXBINARY = c.hwMaxBinary;
    MAXOUT = c.hwMaxOut;
    ParameterSet set = DefaultParameterSet();
    set.Dig_Out_Mode = c.digOut;
    set.Structure_Group = c.group;
    EXPECT_EQ(VectorCountLimit(set), c.limit)
        << "MAXBINARY " << c.hwMaxBinary << " out " << c.digOut << " group " << c.group;
  }
  // The limits are globals too, so they go back to their start values for whatever test runs next
  // in this process.
  InitSensorLimits();
  EXPECT_EQ(HWTYPE, 0);
  EXPECT_EQ(ADCMAX, 4096);
  EXPECT_EQ(MAXVECT, 21);
  EXPECT_EQ(MAXBINARY, 21);
  EXPECT_EQ(MAXOUT, 5);
}

}  // namespace
