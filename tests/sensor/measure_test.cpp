// The measurement orders through the sensor layer, checked against what the
// simulated sensor computed for the same moment of its surface.

#include <algorithm>

#include "model/teach_table.h"
#include "sensor/commands.h"
#include "sensor/measure.h"
#include "sensor_fixture.h"

namespace {

class MeasureTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    // One moment of the surface: every scan below sees the same texture.
    Sim("surface at 40");
    Sim("surface freeze");
  }
  void TearDown() override {
    Sim("surface run");
    SensorTest::TearDown();
  }
};

// A teach row holds the features of the scan, as the evaluation record does:
// each word must come out of its own place in both records.
TEST_F(MeasureTest, EvaluationRecordCarriesTheFeaturesATeachTakes) {
  const auto taught = Teach(0, 0, 21);
  ASSERT_TRUE(taught) << taught.text;
  const TeachRow& row = taught.value.words;

  const auto first = ReadEvaluationRecord();
  ASSERT_TRUE(first) << first.text;
  EXPECT_EQ(first.text, "Transmission successful - Line Ok!");
  const EvaluationRecord& r = first.value;
  EXPECT_EQ(r.freq, row[FREQ]);
  EXPECT_EQ(r.ampl, row[AMPL]);
  EXPECT_EQ(r.area, row[AREA]);
  EXPECT_EQ(r.vlen, row[VLEN]);
  EXPECT_EQ(r.expt / 10, row[EXPT]);
  EXPECT_GT(r.freq, 0);
  EXPECT_EQ(r.hitVector, 0) << "the vector just taught matches";

  const auto second = ReadEvaluationRecord();
  ASSERT_TRUE(second);
  EXPECT_EQ(second.value.level, r.level + 1) << "the record counter moves on";
  EXPECT_EQ(OrdersSent(), "6:0 8:0 8:0");
}

TEST_F(MeasureTest, VideoSpectrumAndTheSpectrumATeachStores) {
  const auto video = ReadVideo();
  ASSERT_TRUE(video) << video.text;
  EXPECT_EQ(video.text, "Transmission successful  - Line Ok!");
  EXPECT_TRUE(std::ranges::all_of(video.value, [](std::uint16_t v) { return v <= 4095; }));
  EXPECT_GT(*std::ranges::max_element(video.value), *std::ranges::min_element(video.value))
      << "the stripes show";

  const auto spectrum = ReadSpectrum();
  ASSERT_TRUE(spectrum) << spectrum.text;
  EXPECT_TRUE(std::all_of(spectrum.value.begin() + SPECTRUM_LINES, spectrum.value.end(),
                          [](std::uint16_t v) { return v == 0; }));

  // Row 2 of set 1 keeps its spectrum in slot 7; the stored one is the
  // spectrum of that moment.
  const std::uint16_t slot = StoredSpectrumSlot(2, 1);
  EXPECT_EQ(slot, 7);
  ASSERT_TRUE(Teach(2, 1, 21));
  const auto stored = ReadStoredSpectrum(slot);
  ASSERT_TRUE(stored) << stored.text;
  EXPECT_TRUE(std::equal(stored.value.begin(), stored.value.end(), spectrum.value.begin()));
  EXPECT_EQ(OrdersSent(), "9:0 9:1 6:23 19:7");
}

TEST(StoredSpectrumSlot, SetOneFollowsSetZeroAndIndexIsCapped) {
  EXPECT_EQ(StoredSpectrumSlot(0, 0), 0);
  EXPECT_EQ(StoredSpectrumSlot(4, 0), 4);
  EXPECT_EQ(StoredSpectrumSlot(9, 0), 5);
  EXPECT_EQ(StoredSpectrumSlot(0, 1), 5);
  EXPECT_EQ(StoredSpectrumSlot(9, 3), 10);
}

// A longer record than asked for is the firmware's business; a damaged one fails.
TEST_F(MeasureTest, RecordRepliesThatAreLongerOrDamaged) {
  Sim("fault pad 40 order 8");
  EXPECT_TRUE(ReadEvaluationRecord());
  Sim("fault corrupt-data order 8");
  const auto damaged = ReadEvaluationRecord();
  EXPECT_EQ(damaged.failure, LineFailure::BadReply);
  EXPECT_EQ(damaged.text, "TCP-Server-error!");
}

}  // namespace
