// Recordings read as evidence: run's JSON lines and CSV as run writes them,
// a capture with failed replies and records the sensor sent by itself, the
// recorder's file; lines that hold no record are counted, files that are
// none of these refused.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/output_format.h"
#include "common/little_endian.h"
#include "files/capture_file.h"
#include "files/evidence_file.h"
#include "files/record_file.h"
#include "link/frame.h"

namespace {

using Clock = std::chrono::system_clock;
using std::chrono::milliseconds;

class EvidenceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("evidence_file_test_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the full path for the reader. The stream is closed before the return, and a second
  // call with the same name replaces the file.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

EvaluationRecord Record(std::uint16_t hit, std::uint16_t freq, std::uint16_t ampl,
                        std::uint16_t area, std::uint16_t vlen, std::uint16_t exptUs) {
  EvaluationRecord r{};
  // Level, results and positions are the same in all records; ExpectRecord does not compare them.
  r.level = 7;
  r.hitVector = hit;
  r.freq = freq;
  r.ampl = ampl;
  r.area = area;
  r.vlen = vlen;
  r.expt = exptUs;
  r.results = {1, -2, 3, -4, 5};
  r.positions = {-1, 2, -3, 4, -5, 6, -7, 8};
  return r;
}

// A time to the millisecond, as run's lines carry it.
const Clock::time_point kStart = Clock::time_point(milliseconds(1'799'000'000'123LL));

// The records cover the edges of the 16-bit range: 65535 for vlen and expt in the second, zeros
// for four features in the third.
const std::array<EvaluationRecord, 3> kRecords = {Record(0, 325, 640, 512, 100, 1234),
                                                  Record(255, 410, 700, 90, 65535, 65535),
                                                  Record(20, 0, 0, 0, 0, 9)};

// What a record of kRecords[i] arriving at kStart + i × 250 ms reads back as.
void ExpectRecord(const EvidenceRecord& e, std::size_t i, bool withTime = true) {
  const EvaluationRecord& r = kRecords[i];
  // The record holds expt in microseconds, the feature in steps of 10, rounded down: 1234 becomes
  // 123, 65535 becomes 6553 and 9 becomes 0.
  const FeatureValues expected = {r.freq, r.ampl, r.area, r.vlen,
                                  static_cast<std::uint16_t>(r.expt / 10)};
  EXPECT_EQ(e.features, expected) << "record " << i;
  EXPECT_EQ(e.sensorRow, r.hitVector) << "record " << i;
  if (withTime) {
    // Record 0 is due at kStart, record 1 at 250 ms and record 2 at 500 ms after it; every test
    // using this check has to write its times to match.
    EXPECT_EQ(e.arrival, kStart + milliseconds(250 * i)) << "record " << i;
  }
}

// Uses the program's own output functions, so the reader is tested against what run really writes.
// The line already includes its line end.
std::string JsonLine(std::size_t i) {
  return EvaluationJsonLine(EvaluationJson(kRecords[i]),
                            MillisecondTime(kStart + milliseconds(250 * i)));
}

TEST_F(EvidenceFileTest, RunsJsonLinesCarryEveryFeatureTheRowAndTheTime) {
  // Between the records: a status line, a member out of range, a time of
  // another form, an empty line; then a record written with blanks and
  // another member order (read by the general parser), and a cut last line.
  std::string text = JsonLine(0);
  text += "{\"status\":\"online\"}\n";
  text += JsonLine(1);
  std::string big = JsonLine(2);
  // The eight characters of the member with value 0 are replaced by 65536, one more than 16 bits
  // hold, so the line must be skipped and not wrapped to 0.
  big.replace(big.find("\"freq\":0"), 8, "\"freq\":65536");
  text += big;
  std::string oddTime = JsonLine(2);
  // Removes the point and its three digits, .623 for this record (123 + 500 ms), leaving a time
  // the reader must not accept.
  oddTime.replace(oddTime.find("."), 4, "");  // no milliseconds
  text += oddTime;
  text += "\n";
  // The same content as kRecords[2], whose two earlier lines were spoilt, so it must come out as
  // the third record. The escaped quotes and the "\r\n" must not disturb the reading.
  text += "{ \"time\" : \"" + MillisecondTime(kStart + milliseconds(500)) +
          "\", \"expt\": 9, \"vlen\": 0, \"area\": 0, \"ampl\": 0, \"freq\": 0, \"hit_vector\": "
          "20, \"note\": \"a \\\"quoted\\\" word\" }\r\n";
  const std::string cut = JsonLine(1);
  text += cut.substr(0, cut.size() / 2);

  const EvidenceFileResult r = ReadEvidenceFile(Write("run.jsonl", text));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.kind, EvidenceFileKind::RunJsonLines);
  EXPECT_EQ(r.file.carries, (EvidenceKinds{ALL_FEATURES, true}));
  ASSERT_EQ(r.file.records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) ExpectRecord(r.file.records[i], i);
  // The status line, the freq of 65536, the time without milliseconds and the cut line; the empty
  // line is not counted.
  EXPECT_EQ(r.file.skipped, 4u);
}

TEST_F(EvidenceFileTest, RunsCsvIsReadByItsHeadersColumns) {
  std::string text = EvaluationCsvHeader();
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    text += EvaluationCsvLine(kRecords[i], MillisecondTime(kStart + milliseconds(250 * i)));
    if (i == 0) text += "1,2,3\n";  // too few columns
  }
  // Begins like record 0 but stops after the area and has no line end, as when writing was
  // interrupted.
  text += "7,0,325,640,512,";  // cut

  const EvidenceFileResult r = ReadEvidenceFile(Write("run.csv", text));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.kind, EvidenceFileKind::RunCsv);
  EXPECT_EQ(r.file.carries, (EvidenceKinds{ALL_FEATURES, true}));
  ASSERT_EQ(r.file.records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) ExpectRecord(r.file.records[i], i);
  // The line with three columns and the cut one; the header is not counted as skipped.
  EXPECT_EQ(r.file.skipped, 2u);
}

// A frame as the line carries it: header, data, both check bytes.
std::vector<std::uint8_t> Frame(std::uint8_t order, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> f(FRAME_HEADER_SIZE + data.size());
  f[0] = FRAME_START;
  f[1] = order;
  // The data length goes in low byte first; bytes 2 and 3 stay zero.
  StoreLe16(f, 4, static_cast<std::uint16_t>(data.size()));
  std::copy(data.begin(), data.end(), f.begin() + FRAME_HEADER_SIZE);
  // The data check has to be stored before the header check, because the latter covers bytes 0 to
  // 6 and so includes this one.
  f[6] = crc8Update(f, FRAME_HEADER_SIZE, data.size());
  f[7] = crc8Update(f, 0, 7);
  return f;
}

// Lays out the words low byte first at the offsets of a raw reply. Bytes 12 to 21, between vlen
// and expt, stay zero along with any after expt, so results and positions are not carried.
std::vector<std::uint8_t> RecordBytes(const EvaluationRecord& r) {
  std::vector<std::uint8_t> b(RAW_SIZE);
  StoreLe16(b, 0, r.level);
  StoreLe16(b, 2, r.hitVector);
  StoreLe16(b, 4, r.freq);
  StoreLe16(b, 6, r.ampl);
  StoreLe16(b, 8, r.area);
  StoreLe16(b, 10, r.vlen);
  StoreLe16(b, 22, r.expt);
  return b;
}

TEST_F(EvidenceFileTest, CaptureGivesTheGoodRepliesToRawAndTheRecordsSentByItself) {
  // Capture times are in microseconds, whereas the calls to add give milliseconds after this
  // start.
  const std::int64_t start =
      std::chrono::duration_cast<std::chrono::microseconds>(kStart.time_since_epoch()).count();
  std::vector<std::uint8_t> bytes = CaptureSectionBlocks({"VELMAR-Vudad test", "tcp", "", start});
  // Appends one packet block to the capture; the blocks stand in the file in the order of the
  // calls.
  const auto add = [&](std::int64_t ms, CapturedKind kind, FrameOutcome outcome,
                       const std::vector<std::uint8_t>& frame) {
    const auto block = CapturePacketBlock(start + ms * 1000, kind, outcome, frame);
    bytes.insert(bytes.end(), block.begin(), block.end());
  };
  const auto request = Frame(ORD_RAW, {});
  // The version's reply is no record, and not counted as one that failed.
  add(0, CapturedKind::Sent, FrameOutcome::Sent, Frame(ORD_VERSION, {}));
  add(1, CapturedKind::Received, FrameOutcome::Answered, Frame(ORD_VERSION, {'V', '2'}));
  add(0, CapturedKind::Sent, FrameOutcome::Sent, request);
  add(0, CapturedKind::Received, FrameOutcome::Answered, Frame(ORD_RAW, RecordBytes(kRecords[0])));
  // Three failed replies: none came, a damaged one, an error reply.
  add(100, CapturedKind::Sent, FrameOutcome::Sent, request);
  // A timeout is recorded with an empty frame, so the failure shows only in the outcome.
  add(200, CapturedKind::Received, FrameOutcome::Timeout, {});
  add(200, CapturedKind::Sent, FrameOutcome::Sent, request);
  auto damaged = Frame(ORD_RAW, RecordBytes(kRecords[2]));
  // Flips one bit in the data after both checks were computed. The header still passes its check,
  // but the data no longer matches its own.
  damaged[FRAME_HEADER_SIZE + 4] ^= 0x40;
  add(210, CapturedKind::Received, FrameOutcome::BadData, damaged);
  add(240, CapturedKind::Sent, FrameOutcome::Sent, request);
  add(245, CapturedKind::Received, FrameOutcome::ErrorReply, Frame(ORDER_REFUSED, {}));
  // Request at 249 ms, reply at 250 ms: the expected arrival of record 1 is 250 ms, so the reader
  // must take the reply's time and not the request's.
  add(249, CapturedKind::Sent, FrameOutcome::Sent, request);
  add(250, CapturedKind::Received, FrameOutcome::Answered,
      Frame(ORD_RAW, RecordBytes(kRecords[1])));
  // By itself: a record, then one whose data check fails.
  add(500, CapturedKind::ByItself, FrameOutcome::ByItself,
      Frame(ORD_RAW, RecordBytes(kRecords[2])));
  add(600, CapturedKind::ByItself, FrameOutcome::ByItself, damaged);
  // Cut inside the last block, as by a power loss.
  const auto last =
      CapturePacketBlock(start + 700'000, CapturedKind::ByItself, FrameOutcome::ByItself,
                         Frame(ORD_RAW, RecordBytes(kRecords[0])));
  // Only the first half of the block is appended, so its record must not be returned; the cut adds
  // one to the skipped count.
  bytes.insert(bytes.end(), last.begin(), last.begin() + static_cast<long>(last.size() / 2));

  const EvidenceFileResult r =
      ReadEvidenceFile(Write("run.pcapng", std::string(bytes.begin(), bytes.end())));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.kind, EvidenceFileKind::Capture);
  EXPECT_EQ(r.file.carries, (EvidenceKinds{ALL_FEATURES, true}));
  ASSERT_EQ(r.file.records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) ExpectRecord(r.file.records[i], i);
  EXPECT_EQ(r.file.skipped, 5u);  // three failed replies, a damaged record, the cut
}

TEST_F(EvidenceFileTest, RecorderFileCarriesFreqAmplAreaAndItsOwnClock) {
  // The increment of 0.25 s gives the 250 ms between samples expected below.
  std::string text = RecordFileHeader("01-03-2027", "14:05:09", 0.25, 3, 1.5f);
  text += RecordFileLine(kRecords[0]);
  // A letter where a number belongs makes the line unreadable, yet it still takes up a sample
  // number.
  text += "12\tx\t3\t4\t5\r\n";
  text += RecordFileLine(kRecords[1]);
  text += RecordFileLine(kRecords[2]);
  text += "1\t2\t3";  // cut

  const EvidenceFileResult r = ReadEvidenceFile(Write("record.txt", text));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.kind, EvidenceFileKind::RecorderFile);
  EXPECT_EQ(r.file.carries.features, Bit(Feature::Freq) | Bit(Feature::Ampl) | Bit(Feature::Area));
  // The file carries no matched row, so each record must report NO_ROW_MATCHED below, although the
  // source records have rows 0, 255 and 20.
  EXPECT_FALSE(r.file.carries.sensorRow);
  ASSERT_EQ(r.file.records.size(), 3u);
  EXPECT_EQ(r.file.skipped, 2u);

  std::tm local{};
  // The header's date has the month first: 01-03-2027 is 3 January. tm counts years from 1900 and
  // months from 0, hence 127 and 0.
  local.tm_year = 127;
  local.tm_mon = 0;
  local.tm_mday = 3;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 9;
  // A negative value lets mktime find out whether summer time applies; the header's time is local
  // time.
  local.tm_isdst = -1;
  const Clock::time_point begin = Clock::from_time_t(std::mktime(&local));
  // Sample i at the start plus i increments; the bad line is sample 1.
  const std::array<std::size_t, 3> samples = {0, 2, 3};
  // Record 1 is sample 2 and so due at 500 ms, record 2 is sample 3 at 750 ms. Counting only the
  // good lines would put both 250 ms too early.
  for (std::size_t i = 0; i < 3; ++i) {
    const EvidenceRecord& e = r.file.records[i];
    const EvaluationRecord& k = kRecords[i];
    EXPECT_EQ(e.features[static_cast<std::size_t>(Feature::Freq)], k.freq);
    EXPECT_EQ(e.features[static_cast<std::size_t>(Feature::Ampl)], k.ampl);
    EXPECT_EQ(e.features[static_cast<std::size_t>(Feature::Area)], k.area);
    EXPECT_EQ(e.sensorRow, NO_ROW_MATCHED);
    EXPECT_EQ(e.arrival, begin + milliseconds(250 * samples[i]));
  }
}

TEST_F(EvidenceFileTest, FilesThatAreNoRecordingAreRefusedWithTheReason) {
  // The bytes are a std::string because one case contains zero bytes; it gives its length of 12
  // explicitly, since the literal would otherwise end at the first zero.
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  std::string shortHeader = RecordFileHeader("01-03-2027", "14:05:09", 0.25, 3, 1.5f);
  // Drops everything from the word "Number" on, so the file still starts like a recorder file but
  // its header is incomplete.
  shortHeader.resize(shortHeader.find("Number"));
  // The year comes first in this date, which the reader cannot take; the sample line after it is
  // good, so only the start time is at fault.
  const std::string badStart =
      RecordFileHeader("2027-01-03", "14:05:09", 0.25, 1, 1.5f) + RecordFileLine(kRecords[0]);
  const std::vector<Case> cases = {
      {"empty", "", "not a recording of records (the file is empty)"},
      {"text", "hello\nworld\n", "not a recording of records"},
      {"csv of another program", "a,b,c\n1,2,3\n", "not a recording of records"},
      {"recorder header cut", shortHeader, "a recorder file without its whole header"},
      {"recorder start unreadable", badStart, "a recorder file without its whole header"},
      {"pcapng cut in its first block",
       std::string("\x0A\x0D\x0D\x0A\x1C\0\0\0\x4D\x3C\x2B\x1A", 12),
       "the file ends inside its first block"},
  };
  for (const Case& c : cases) {
    // All cases share one neutral file name, so the kind can only be found from the content.
    const std::string path = Write("file", c.bytes);
    const EvidenceFileResult r = ReadEvidenceFile(path);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(path), std::string::npos) << c.name << ": " << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
  const EvidenceFileResult missing = ReadEvidenceFile((dir_ / "none").string());
  EXPECT_FALSE(missing.ok);
  // The whole message is compared here, including the system's own reason.
  EXPECT_EQ(missing.error,
            "cannot open " + (dir_ / "none").string() + ": No such file or directory");
  // A directory exists but is no file to read; it must be refused as one that cannot be opened,
  // not reported as an empty recording.
  const EvidenceFileResult folder = ReadEvidenceFile(dir_.string());
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.error.find("cannot open"), std::string::npos) << folder.error;
}

}  // namespace
