// TEACH, RESET, the video threshold and the external flash through the
// sensor layer: what each call sends, seen in the simulator's order log.

#include <string>
#include <vector>

#include "sensor/commands.h"
#include "sensor/xflash.h"
#include "sensor_fixture.h"

namespace {

using CommandTest = SensorTest;

// The argument is the row, capped at maxVect, plus maxVect for the second set. A set number other
// than 0 counts as set 1.
TEST_F(CommandTest, TeachArgumentNumbersBothSetsInOneRange) {
  struct Case {
    std::uint16_t row, set, maxVect;
    std::uint16_t argument, row_taught;
  };
  // Row 3 of set 1 gives 21 + 3 = 24; row 30 is capped to 21 and gives 42; with maxVect 7, row 9
  // gives 7 + 7 = 14; set 5 counts as set 1, so row 2 gives 23.
  const Case cases[] = {
      {0, 0, 21, 0, 0},    {20, 0, 21, 20, 20}, {3, 1, 21, 24, 3},
      {30, 1, 21, 42, 21}, {9, 1, 7, 14, 7},    {2, 5, 21, 23, 2},
  };
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(TeachArgument(c.row, c.set, c.maxVect), c.argument);
    const auto taught = Teach(c.row, c.set, c.maxVect);
    ASSERT_TRUE(taught) << taught.text;
    EXPECT_EQ(taught.value.row, c.row_taught);
    EXPECT_EQ(taught.text, "TEACH new spectrum ... -> Ok!");
    // Collects one order per case, so the log is compared once at the end: "6:0 6:20 6:24 6:42
    // 6:14 6:23".
    expected += (expected.empty() ? "" : " ") + std::string("6:") + std::to_string(c.argument);
  }
  EXPECT_EQ(OrdersSent(), expected);
}

TEST_F(CommandTest, ResetCodesAfterTheirCapping) {
  struct Case {
    std::uint16_t code, set;
    bool sent;
    std::uint16_t argument;
    std::string text;
  };
  // A single spectrum of set 1 lies five slots further, so code 3 is sent as 8 while the text
  // keeps the 3. Codes 22 and 44 clear a whole set. A table row such as 7 succeeds without an
  // order: sent is false and the caller gets only the capped row and the text.
  const Case cases[] = {
      {3, 0, true, 3, "RESET RAM-spectra: 3  -> Ok!"},
      {3, 1, true, 8, "RESET RAM-spectra: 3  -> Ok!"},
      {22, 1, true, 22, "RESET RAM-spectra SET0: 0..4  -> Ok!"},
      {44, 1, true, 44, "RESET RAM-spectra SET1: 5..9  -> Ok!"},
      {44, 0, true, 22, "RESET RAM-spectra SET0: 0..4  -> Ok!"},  // set 0 caps at 22
      {7, 1, false, 7, "RESET TTABLE-row:7 -> Ok!"},
      {50, 1, false, 21, "RESET TTABLE-row:21 -> Ok!"},  // beyond 44 counts as 21
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " set " + std::to_string(c.set));
    // Cleared for each case, so that an empty log proves that this call sent nothing.
    Sim("log clear");
    const auto reset = ResetStoredSpectra(c.code, c.set);
    ASSERT_TRUE(reset) << reset.text;
    EXPECT_EQ(reset.value.sent, c.sent);
    EXPECT_EQ(reset.value.argument, c.argument);
    EXPECT_EQ(reset.text, c.text);
    EXPECT_EQ(OrdersSent(), c.sent ? "11:" + std::to_string(c.argument) : "");
  }
  // With the order dropped the call fails as NoAnswer, and its text joins the reset's own prefix
  // to the line's timeout text.
  Sim("fault drop order 11");
  const auto lost = ResetStoredSpectra(1, 0);
  EXPECT_EQ(lost.failure, LineFailure::NoAnswer);
  EXPECT_EQ(lost.text, "Reset-Spertra-Error:Timeout TCP-Server-error!");
}

TEST_F(CommandTest, VideoThresholdIntoRamAndEeprom) {
  const auto ram = WriteVideoThreshold(Memory::Ram, 300);
  ASSERT_TRUE(ram) << ram.text;
  EXPECT_EQ(ram.text, "SAVE video-threshold to RAM ... -> Ok!");
  const auto ee = WriteVideoThreshold(Memory::Eeprom, 500);
  ASSERT_TRUE(ee) << ee.text;
  EXPECT_EQ(ee.text, "SAVE video-threshold to EEPROM ... -> Ok!");
  // RAM comes first in the reply. Two different values show that each write reached its own memory
  // and left the other alone.
  EXPECT_EQ(Sim("get vthd"), "300 500");
  EXPECT_EQ(OrdersSent(), "13:300 14:500");
}

TEST_F(CommandTest, ExternalFlashWrittenReadAndErased) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6};
  // 0x1100 is 4352 in decimal, the form in which the read text and the order log give it.
  ASSERT_TRUE(WriteFlash(0x1100, bytes));
  const auto read = ReadFlash(0x1100, 6);
  ASSERT_TRUE(read) << read.text;
  EXPECT_EQ(read.value, bytes);
  EXPECT_EQ(read.text, "Read XFLASH-ADDR: 4352 ... Bytes OK: 6");
  const auto erased = EraseFlashPage(0x1100);
  ASSERT_TRUE(erased);
  EXPECT_EQ(erased.text, "Erase XFLASH-PAGE1 -> Ok!");
  // Erased flash reads as FF, so the six bytes written above come back as twelve F digits.
  EXPECT_EQ(Sim("get flash 0x1100 6"), "FFFFFFFFFFFF");

  // Addresses outside the flash, or no page start, send nothing.
  EXPECT_FALSE(EraseFlashPage(0x1180));
  EXPECT_FALSE(WriteFlash(0x0FFF, bytes));
  // One write (182), one read (184) and one erase (180), all at 4352; the two refused calls added
  // nothing.
  EXPECT_EQ(OrdersSent(), "182:4352 184:4352 180:4352");
}

}  // namespace
