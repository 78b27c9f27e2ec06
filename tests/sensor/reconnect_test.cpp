// The decisions of reconnecting: which failures lose the line, the pauses
// between tries, and when the sensor found again is the one that was lost.

#include <gtest/gtest.h>

#include "sensor/reconnect.h"

namespace {

TEST(Reconnect, PausesDoubleFromOneSecondUpToThirty) {
  struct Case {
    int attempt;
    int seconds;
  };
  const Case cases[] = {{-1, 1}, {0, 1},  {1, 2},  {2, 4},   {3, 8},
                        {4, 16}, {5, 30}, {6, 30}, {31, 30}, {1000000, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReconnectPause(c.attempt), c.seconds) << "attempt " << c.attempt;
  }
}

TEST(Reconnect, OnlyAClosedOrSilentLineIsLost) {
  struct Case {
    LineFailure failure;
    bool lost;
  };
  const Case cases[] = {
      {LineFailure::None, false},       {LineFailure::Busy, false},
      {LineFailure::NoLine, true},      {LineFailure::NoAnswer, true},
      {LineFailure::ErrorReply, false}, {LineFailure::BadReply, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineWasLost(c.failure), c.lost) << static_cast<int>(c.failure);
  }
}

TEST(Reconnect, ASensorThatAnswersWithAFamilyOrFirmwareNotTakenIsRefusedForGood) {
  struct Case {
    RefusalReason reason;
    bool forGood;
  };
  const Case cases[] = {
      {RefusalReason::NoEcho, false},
      {RefusalReason::NoVersion, false},
      {RefusalReason::NoHardware, false},
      {RefusalReason::UnknownFamily, true},
      {RefusalReason::IncompatibleFamily, true},
      {RefusalReason::FirmwareTooOld, true},
      {RefusalReason::FirmwareTooNew, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusedForGood(c.reason), c.forGood) << static_cast<int>(c.reason);
  }
}

TEST(Reconnect, TheSameSensorIsTheOneWithTheSameSerialNumber) {
  HardwareInfo lost{};
  lost.serial = 1234;
  lost.firmware = 205;
  HardwareInfo found = lost;
  // A sensor back with new firmware or another board is still the same one.
  found.firmware = 209;
  found.board = 711402;
  EXPECT_TRUE(SameSensor(lost, found));
  found.serial = 4321;
  EXPECT_FALSE(SameSensor(lost, found));
  // Serial numbers beyond 32767 come as negative words; they compare as they are.
  lost.serial = -2;
  found.serial = -2;
  EXPECT_TRUE(SameSensor(lost, found));
}

}  // namespace
