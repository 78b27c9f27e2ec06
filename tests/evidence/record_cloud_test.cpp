// The record as evidence and the cloud of the last records: the ring keeps
// the newest in order through every change of size, and fills from the
// record path.

#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "evidence/evidence_record.h"
#include "evidence/record_cloud.h"
#include "sensor/record_sink.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::system_clock;

// A fixed instant, 18,250 days after the clock's epoch, so expected arrivals don't depend on when
// the test runs.
const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(24 * 365 * 50);

// Record n: FREQ n, arriving n tenths of a second after the start.
EvidenceRecord Numbered(std::uint16_t n) {
  EvidenceRecord r;
  r.features[static_cast<std::size_t>(Feature::Freq)] = n;
  // The product is computed as int, so a large n does not wrap at 16 bits; record 30 arrives 3.0 s
  // after kStart.
  r.arrival = kStart + milliseconds(100 * n);
  return r;
}

// Reads the cloud twice, by index and as a whole copy, so each check of the contents also checks
// that both views give the same order, oldest first.
std::vector<std::uint16_t> Freqs(const RecordCloud& cloud) {
  std::vector<std::uint16_t> out;
  for (std::size_t i = 0; i < cloud.Size(); ++i) out.push_back(cloud.At(i).features[0]);
  std::vector<std::uint16_t> copied;
  for (const EvidenceRecord& r : cloud.Records()) copied.push_back(r.features[0]);
  EXPECT_EQ(out, copied) << "At() and Records() disagree";
  return out;
}

// The same reading for a plain vector, as LastSeconds() returns it.
std::vector<std::uint16_t> Freqs(const std::vector<EvidenceRecord>& records) {
  std::vector<std::uint16_t> out;
  for (const EvidenceRecord& r : records) out.push_back(r.features[0]);
  return out;
}

TEST(EvidenceRecord, HasTheFeaturesInTheTeachRowsUnitsAndTheSensorsRow) {
  EvaluationRecord raw{};
  raw.hitVector = 4;
  raw.freq = 325;
  raw.ampl = 640;
  raw.area = 511;
  raw.vlen = 77;
  raw.expt = 1239;  // microseconds: 123 in the rows' 10 us, truncated
  const EvidenceRecord e = EvidenceOf(raw, kStart);
  EXPECT_EQ(e.features, (FeatureValues{325, 640, 511, 77, 123}));
  EXPECT_EQ(e.sensorRow, 4);
  EXPECT_EQ(e.arrival, kStart);
  // The sensor's marker for no match has to become the evidence's own marker, not pass through as
  // a row number.
  raw.hitVector = NO_VECTOR_MATCHED;
  EXPECT_EQ(EvidenceOf(raw, kStart).sensorRow, NO_ROW_MATCHED);
}

TEST(RecordCloud, KeepsTheNewestInOrderThroughEveryChangeOfSize) {
  RecordCloud cloud(3);
  EXPECT_TRUE(cloud.Empty());
  // Five records go into three places: 1 and 2 drop out, while Added() counts all five.
  for (std::uint16_t n = 1; n <= 5; ++n) cloud.Add(Numbered(n));
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{3, 4, 5}));
  EXPECT_EQ(cloud.Added(), 5U);

  cloud.SetCapacity(2);  // smaller: the newest stay
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{4, 5}));
  cloud.Add(Numbered(6));
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{5, 6}));

  cloud.SetCapacity(4);  // larger: it fills up before the oldest goes
  // The cloud holds 5 and 6, so 7 and 8 take the free places and only 9 pushes out 5.
  for (std::uint16_t n = 7; n <= 9; ++n) cloud.Add(Numbered(n));
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{6, 7, 8, 9}));
  EXPECT_EQ(cloud.Capacity(), 4U);

  cloud.SetCapacity(0);  // keeps nothing, still counts
  cloud.Add(Numbered(10));
  EXPECT_TRUE(cloud.Empty());
  EXPECT_EQ(cloud.Added(), 10U);

  // Growing again brings nothing back: what arrived at capacity 0 is gone, so 11 stands alone.
  cloud.SetCapacity(3);
  cloud.Add(Numbered(11));
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{11}));
  cloud.Clear();
  EXPECT_TRUE(cloud.Empty());
  EXPECT_EQ(cloud.Added(), 0U);
}

TEST(RecordCloud, FillTakesTheNewestOfARecordingAndWhatItCarries) {
  RecordCloud cloud(3);
  cloud.Add(Numbered(1));
  const std::uint64_t before = cloud.Added();
  std::vector<EvidenceRecord> recording;
  for (std::uint16_t n = 20; n < 25; ++n) recording.push_back(Numbered(n));
  const EvidenceKinds recorderFile{.features = ALL_FEATURES & ~Bit(Feature::Vlen),
                                   .sensorRow = false};
  // Fill replaces the contents: record 1 goes, and of the five given only the last three fit.
  cloud.Fill(recording, recorderFile);
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{22, 23, 24}));
  EXPECT_EQ(cloud.Kinds(), recorderFile);
  EXPECT_NE(cloud.Added(), before);
  cloud.Add(Numbered(25));  // and goes on as a ring
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{23, 24, 25}));

  // Shorter than the capacity, so one place stays free: 30 takes it, and 31 then pushes out 20.
  cloud.Fill(std::vector<EvidenceRecord>(recording.begin(), recording.begin() + 2), {});
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{20, 21}));
  cloud.Add(Numbered(30));
  cloud.Add(Numbered(31));
  EXPECT_EQ(Freqs(cloud), (std::vector<std::uint16_t>{21, 30, 31}));
  cloud.Clear();
  EXPECT_EQ(cloud.Kinds(), EvidenceKinds{});
}

TEST(RecordCloud, LastSecondsCountFromTheNewestRecord) {
  RecordCloud cloud(100);
  EXPECT_TRUE(cloud.LastSeconds(10).empty());
  for (std::uint16_t n = 1; n <= 30; ++n) cloud.Add(Numbered(n));  // 0.1 s apart
  // The newest arrived at 3.0 s, so the window reaches back to 2.5 s; record 25 lies exactly on
  // that edge and counts, which makes six records, not five.
  EXPECT_EQ(Freqs(cloud.LastSeconds(0.5)), (std::vector<std::uint16_t>{25, 26, 27, 28, 29, 30}));
  // A window of zero length still holds the newest record, which is no time away from itself.
  EXPECT_EQ(Freqs(cloud.LastSeconds(0)), (std::vector<std::uint16_t>{30}));
  EXPECT_EQ(cloud.LastSeconds(1e9).size(), 30U);
}

TEST(CloudSink, AddsEveryRecordOfThePathAsEvidence) {
  RecordCloud cloud(10);
  CloudSink sink(cloud);
  RecordPath path;
  // Declared last and so destroyed first, while the path and the sink it refers to still exist.
  SinkScope scope(path, sink);
  EvaluationRecord raw{};
  raw.freq = 111;
  raw.expt = 2000;
  raw.hitVector = 2;
  path.Record(raw, RecordLoop::Run, kStart);
  raw.freq = 112;
  // Only freq changed in raw, so this record still carries row 2 and 2000 microseconds, which
  // become 200 in the rows' units. It comes from a different loop than the first, and both must
  // reach the cloud.
  path.Record(raw, RecordLoop::Polled, kStart + milliseconds(5));
  ASSERT_EQ(cloud.Size(), 2U);
  EXPECT_EQ(cloud.At(1).features, (FeatureValues{112, 0, 0, 0, 200}));
  EXPECT_EQ(cloud.At(1).sensorRow, 2);
  EXPECT_EQ(cloud.At(1).arrival, kStart + milliseconds(5));
}

}  // namespace
