// Whether a backup may go into a sensor: the same one, a replacement of the
// same kind, or any, and what differs when not.

#include <gtest/gtest.h>

#include "sensor/poll_schedule.h"
#include "sensor/sensor_fit.h"

namespace {

const SensorKind kSaved{1234, "VELMAR-PX3", 3, 1024};

struct FitCase {
  const char* what;
  SensorKind sensor;
  FitCheck check;
  const char* refusal;  // empty: it fits
};

TEST(SensorFit, TakesTheSensorTheCheckAsksForAndSaysWhatDiffers) {
  const FitCase cases[] = {
      {"itself", kSaved, FitCheck::Identical, ""},
      {"another serial",
       {4321, "VELMAR-PX3", 3, 1024},
       FitCheck::Identical,
       "serial number 1234 in the backup, 4321 in this sensor"},
      // The serial number alone decides whether it is the same sensor.
      {"itself, other pixels", {1234, "VELMAR-PX3", 3, 2048}, FitCheck::Identical, ""},
      {"a replacement", {4321, "VELMAR-PX3", 3, 1024}, FitCheck::Type, ""},
      {"another family",
       {4321, "VELMAR-PX2", 3, 1024},
       FitCheck::Type,
       "family VELMAR-PX3 in the backup, VELMAR-PX2 in this sensor"},
      {"another hardware type and pixel count",
       {1234, "VELMAR-PX3", 2, 512},
       FitCheck::Type,
       "hardware type 3 in the backup, 2 in this sensor, pixel count 1024 in the backup, 512 in "
       "this sensor"},
      {"no family known",
       {1234, "", 3, 1024},
       FitCheck::Type,
       "family VELMAR-PX3 in the backup, none in this sensor"},
      {"anything, unchecked", {1, "K-VEX-VELMAR", 0, 256}, FitCheck::None, ""},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitRefusal(kSaved, c.sensor, c.check), c.refusal);
  }
}

TEST(SensorFit, KindOfAnIdentityReadsTheSerialUnsigned) {
  Identity identity;
  identity.hardware.info.serial = -25536;
  identity.limits.hwType = 2;
  identity.pixels = 2048;
  const SensorKind kind = KindOf(identity);
  EXPECT_EQ(kind.serial, 40000);
  EXPECT_EQ(kind.family, "");
  EXPECT_EQ(kind.hardwareType, 2);
  EXPECT_EQ(kind.pixels, 2048);
}

TEST(PollSchedule, AsksAtMostOnceAnIntervalAndNeverCatchesUp) {
  using namespace std::chrono_literals;
  PollSchedule schedule(10s);
  const PollSchedule::Clock::time_point t0{};
  EXPECT_TRUE(schedule.Due(t0));
  schedule.Began(t0);
  EXPECT_FALSE(schedule.Due(t0 + 9s));
  EXPECT_EQ(schedule.Wait(t0 + 4s), 6s);
  EXPECT_TRUE(schedule.Due(t0 + 10s));
  // A request that took three intervals: the next goes once, at once, and
  // the one after an interval later.
  schedule.Began(t0 + 10s);
  EXPECT_TRUE(schedule.Due(t0 + 40s));
  schedule.Began(t0 + 40s);
  EXPECT_FALSE(schedule.Due(t0 + 41s));
  EXPECT_EQ(schedule.Wait(t0 + 41s), 9s);
}

}  // namespace
