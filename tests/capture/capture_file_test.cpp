// The capture file: written by the writer and read back whole, cut at every
// byte, damaged, and from files that are not captures of this program.

#include "files/capture_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Large enough that a timestamp fills both 32-bit halves of its field. The frame lists hold times
// relative to it, so each is added to kStart before writing.
constexpr std::int64_t kStart = 1'798'000'000'000'000;  // microseconds since 1970

// The start time is left at 0 on purpose: the header blocks do not carry it, and the reader has to
// take it from the packets.
const CaptureHeader kHeader{"VELMAR-Vudad 2.0.6", "tcp", "127.0.0.1:5000", 0};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

std::vector<std::uint8_t> Text(std::string_view text) {
  return {text.begin(), text.end()};
}

// Frames of every kind, a damaged one and one of odd length among them.
std::vector<CapturedFrame> SomeFrames() {
  // The first frame is at 0 because times read back count from the start of the capture; a list
  // beginning later would come back shifted. The lengths 8, 5, 98, 3, 34 and 0 need between none
  // and three bytes of padding, and the timeout shows that a packet without frame bytes survives
  // too.
  return {
      {0, CapturedKind::Sent, FrameOutcome::Sent, Bytes({0x55, 5, 0, 0, 0, 0, 0xAA, 0x3C})},
      {1234, CapturedKind::Received, FrameOutcome::Answered,
       Bytes({0x55, 5, 0, 0, 0, 0, 0xAA, 0x3C})},
      {2000, CapturedKind::Received, FrameOutcome::BadHeader, Bytes({0x55, 5, 0, 0, 0})},
      {3000, CapturedKind::ByItself, FrameOutcome::ByItself, std::vector<std::uint8_t>(98, 7)},
      {3500, CapturedKind::Stray, FrameOutcome::Sent, Bytes({1, 2, 3})},
      {4000, CapturedKind::Note, FrameOutcome::Sent, Text("sensor.firmware=V3.1\nsensor.type=2")},
      {5000, CapturedKind::Received, FrameOutcome::Timeout, {}},
  };
}

// Builds the capture in memory from the block functions alone, with no queue, thread or file, so
// the reader's tests can cut and damage it at exact offsets.
std::vector<std::uint8_t> CaptureOf(const std::vector<CapturedFrame>& frames) {
  std::vector<std::uint8_t> out = CaptureSectionBlocks(kHeader);
  for (const CapturedFrame& f : frames) {
    const auto block = CapturePacketBlock(kStart + f.microseconds, f.kind, f.outcome, f.bytes);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

void ExpectFrames(const std::vector<CapturedFrame>& got, const std::vector<CapturedFrame>& want) {
  // Must stop here on a mismatch, since the loop indexes got by want's size. It leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(got[i].microseconds, want[i].microseconds);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].outcome, want[i].outcome);
    EXPECT_EQ(got[i].bytes, want[i].bytes);
  }
}

// A maxBytes of 0 means no size limit, not an empty file. Limits not set here keep their defaults.
CaptureWriter::Limits LimitsOf(std::size_t queueFrames, std::uint64_t maxBytes) {
  CaptureWriter::Limits limits;
  limits.queueFrames = queueFrames;
  limits.maxBytes = maxBytes;
  return limits;
}

// Binary mode keeps the byte count exact for the size check. A file that cannot be opened comes
// back as an empty vector.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes running side by side apart. Within one process the path is
// the same each time, so only one may exist at once. Declare it before the writer: locals are
// destroyed in reverse, so the folder goes after the writer has.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("capture-test-" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

TEST(CaptureFile, ReadsBackEveryFrameAndTheHeaderFacts) {
  const CaptureContents read = ReadCaptureBytes(CaptureOf(SomeFrames()));
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_FALSE(read.cut);
  EXPECT_EQ(read.header.program, kHeader.program);
  EXPECT_EQ(read.header.lineKind, kHeader.lineKind);
  EXPECT_EQ(read.header.lineSettings, kHeader.lineSettings);
  // kHeader was written with 0, so this value can only have come from the packets' timestamps.
  EXPECT_EQ(read.header.startMicroseconds, kStart);
  // The identity is the text of the note among the frames; the note also stays in the frame list,
  // as the next check requires.
  EXPECT_EQ(read.identity, "sensor.firmware=V3.1\nsensor.type=2");
  ExpectFrames(read.frames, SomeFrames());
}

// Pinned bytes: the header blocks and one packet, as another program reads them.
TEST(CaptureFile, BlocksAreLaidOutAsDocumented) {
  // The halves of the time differ, 1 and 2, so swapping them would show. Three frame bytes and the
  // 4 bytes in front of them give the length 7; the padding is not counted in it, but is in the
  // block's 52.
  const auto packet = CapturePacketBlock(0x0000000100000002, CapturedKind::Sent, FrameOutcome::Sent,
                                         Bytes({0x55, 7, 0}));
  const auto want = Bytes({
      6,    0, 0, 0, 52, 0, 0, 0,  // enhanced packet block, 52 bytes
      0,    0, 0, 0,               // interface 0
      1,    0, 0, 0, 2,  0, 0, 0,  // timestamp, high word first
      7,    0, 0, 0, 7,  0, 0, 0,  // captured and original length
      1,    0, 0, 0,               // version 1, Sent, outcome Sent, 0
      0x55, 7, 0, 0,               // the frame, padded to 4
      2,    0, 4, 0, 2,  0, 0, 0,  // epb_flags: outbound
      0,    0, 0, 0,               // end of options
      52,   0, 0, 0,
  });
  EXPECT_EQ(packet, want);

  // The program's name has four characters and needs no padding, while "tcp" and "h:1" have three
  // and get one zero each. Option lengths state 4 and 3, the size without padding.
  const auto section = CaptureSectionBlocks({"VV 1", "tcp", "h:1", 0});
  const auto head = Bytes(
      {0x0A, 0x0D, 0x0D, 0x0A, 40, 0, 0, 0, 0x4D, 0x3C, 0x2B, 0x1A, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF,
       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 4, 0, 'V', 'V', ' ', '1', 0, 0, 0, 0, 40, 0, 0, 0,
       // interface: link type 147, no snapshot length
       1, 0, 0, 0, 48, 0, 0, 0, 147, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 't', 'c', 'p', 0, 3, 0, 3, 0,
       'h', ':', '1', 0, 9, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0});
  EXPECT_EQ(section, head);
}

// Cut anywhere, a capture reads up to its last whole frame and says where it was cut.
TEST(CaptureFile, ACaptureCutAnywhereReadsUpToItsLastWholeFrame) {
  const std::vector<CapturedFrame> frames = SomeFrames();
  const std::vector<std::uint8_t> whole = CaptureOf(frames);
  std::vector<std::size_t> ends;  // where each packet block ends
  std::size_t at = CaptureSectionBlocks(kHeader).size();
  for (const CapturedFrame& f : frames) {
    // Time 0 will do here, as the timestamp has a fixed width and does not change the block's
    // size.
    at += CapturePacketBlock(0, f.kind, f.outcome, f.bytes).size();
    ends.push_back(at);
  }
  const std::size_t headerSize = CaptureSectionBlocks(kHeader).size();
  // Starts behind the header blocks, since a cut inside them may leave nothing readable. It stops
  // one byte short of the whole, so the last frame is always missing.
  for (std::size_t size = headerSize; size < whole.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    const CaptureContents read = ReadCaptureBytes(std::span(whole).first(size));
    ASSERT_TRUE(read.readable) << read.error;
    std::size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= size) ++complete;
    const std::size_t lastEnd = complete == 0 ? headerSize : ends[complete - 1];
    // A cut exactly between two blocks cannot be told from a capture that ended there. The header
    // blocks take 116 bytes and the first packet 56: at 171 bytes there is no frame and cutAt is
    // 116, at 172 one frame and no cut, at 173 one frame and cutAt 172.
    EXPECT_EQ(read.cut, size != lastEnd);
    if (read.cut) {
      EXPECT_EQ(read.cutAt, lastEnd);
    }
    ExpectFrames(read.frames, {frames.begin(), frames.begin() + static_cast<long>(complete)});
  }
}

TEST(CaptureFile, ADamagedBlockEndsTheReadingThere) {
  std::vector<std::uint8_t> bytes = CaptureOf(SomeFrames());
  const std::size_t second =
      CaptureSectionBlocks(kHeader).size() +
      CapturePacketBlock(0, CapturedKind::Sent, FrameOutcome::Sent, SomeFrames()[0].bytes).size();
  // This is the low byte of the length, so the flip changes it by 64. The result is still a
  // multiple of 4, and only comparing the two lengths reveals the damage.
  bytes[second + 4] ^= 0x40;  // its leading length no longer matches its trailing one
  const CaptureContents read = ReadCaptureBytes(bytes);
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_TRUE(read.cut);
  EXPECT_EQ(read.cutAt, second);
  // The blocks behind the damaged one are intact but not looked for: without a valid length the
  // reader has no next block to go to.
  EXPECT_EQ(read.frames.size(), 1U);
}

TEST(CaptureFile, WhatIsNoCaptureOfThisProgramIsNotReadable) {
  std::vector<std::uint8_t> otherLinkType = CaptureSectionBlocks(kHeader);
  // The low byte of the section header's length serves as the offset of the interface block. That
  // holds while the section header is shorter than 256 bytes; here it is 56.
  const std::size_t idb = otherLinkType[4];  // behind the section header
  otherLinkType[idb + 8] = 1;                // Ethernet
  otherLinkType[idb + 9] = 0;
  std::vector<std::uint8_t> bigEndian = CaptureOf(SomeFrames());
  // Only the byte-order mark is reversed; the other fields stay little-endian. The mark alone must
  // be enough to refuse the file.
  std::reverse(bigEndian.begin() + 8, bigEndian.begin() + 12);
  const std::vector<std::uint8_t> header = CaptureSectionBlocks(kHeader);
  // It carries the same link type, 147, so it is the file format that has to be refused.
  const std::vector<std::uint8_t> pcap = Bytes(
      {0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 147, 0, 0, 0});
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"classic pcap", pcap},
      {"text", Text("VELMAR-Vudad frame log: 3 frames\n")},
      {"another link type", otherLinkType},
      {"big-endian", bigEndian},
      {"cut inside its first block", std::vector(header.begin(), header.begin() + 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CaptureContents read = ReadCaptureBytes(c.bytes);
    EXPECT_FALSE(read.readable);
    EXPECT_FALSE(read.error.empty());
    EXPECT_TRUE(read.frames.empty());
  }
}

TEST(CaptureFile, TheWriterWritesEveryFrameInOrder) {
  TempDir dir;
  const std::string path = (dir.path / "a.pcapng").string();
  std::string error;
  // Room for 64 frames against a flush after every 32 leaves a wide margin, so a loss here would
  // be the writer's error and not the test's pace.
  auto writer = CaptureWriter::Open(path, kHeader, LimitsOf(64, 0), error);
  ASSERT_NE(writer, nullptr) << error;
  std::vector<CapturedFrame> want;
  for (int i = 0; i < 1000; ++i) {
    CapturedFrame f{i * 10, i % 2 == 0 ? CapturedKind::Sent : CapturedKind::Received,
                    i % 2 == 0 ? FrameOutcome::Sent : FrameOutcome::Answered,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(8 + i % 13),
                                              static_cast<std::uint8_t>(i))};
    // The sizes run from 8 to 20 bytes, which covers every amount of padding.
    writer->Add(kStart + f.microseconds, f.kind, f.outcome, f.bytes);
    // Never more queued than the queue holds: this test reads every frame.
    if (i % 32 == 31) writer->Flush();
    want.push_back(f);
  }
  // The loop last flushes after frame 992; this brings the remaining 8 into the file before it is
  // read.
  writer->Flush();
  EXPECT_EQ(writer->LossesSoFar().overflowed, 0U);
  // Everything flushed is in the file while the writer still runs.
  const CaptureContents during = ReadCapture(path);
  ASSERT_TRUE(during.readable) << during.error;
  writer->Close();
  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_FALSE(read.cut);
  std::vector<CapturedFrame> frames;
  for (const CapturedFrame& f : read.frames) {
    if (f.kind != CapturedKind::Note) frames.push_back(f);
  }
  ExpectFrames(frames, want);
  // Closing after a flush adds nothing, neither a frame nor a note.
  EXPECT_EQ(during.frames.size(), read.frames.size());
}

// A queue that overflows says so, in the file and to whoever asks.
TEST(CaptureFile, AQueueThatOverflowsSaysSo) {
  TempDir dir;
  const std::string path = (dir.path / "a.pcapng").string();
  std::string error;
  auto writer = CaptureWriter::Open(path, kHeader, LimitsOf(4, 0), error);
  ASSERT_NE(writer, nullptr) << error;
  const auto frame = Bytes({0x55, 5, 0, 0, 0, 0, 0xAA, 0x3C});
  // Far more than four frames before the writer's thread can take any off
  // the queue on a loaded machine; on a fast one it may take some, and then
  // the frames go on until some are lost.
  std::uint64_t added = 0;
  // Add must not wait for room: it drops the frame and counts it, or this loop would not end.
  while (writer->LossesSoFar().overflowed == 0) {
    writer->Add(kStart + static_cast<std::int64_t>(added), CapturedKind::Sent, FrameOutcome::Sent,
                frame);
    ++added;
  }
  writer->Close();
  // Read after Close, when the count can no longer grow, so it can be compared with the file.
  const CaptureWriter::Losses losses = writer->LossesSoFar();
  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  std::uint64_t frames = 0;
  std::uint64_t said = 0;
  for (const CapturedFrame& f : read.frames) {
    if (f.kind != CapturedKind::Note) {
      ++frames;
      continue;
    }
    const std::string text(f.bytes.begin(), f.bytes.end());
    ASSERT_EQ(text.rfind("capture.lost=", 0), 0U) << text;
    // 13 is the length of "capture.lost=". The losses may be spread over several notes, so their
    // numbers are summed.
    said += std::stoull(text.substr(13));
  }
  EXPECT_EQ(said, losses.overflowed);
  // Each frame added is either in the file or counted as lost, never both and never neither.
  EXPECT_EQ(frames + losses.overflowed, added);
}

TEST(CaptureFile, TheSizeLimitEndsTheFileWithANote) {
  TempDir dir;
  const std::string path = (dir.path / "a.pcapng").string();
  std::string error;
  constexpr std::uint64_t kLimit = 4096;
  auto writer = CaptureWriter::Open(path, kHeader, LimitsOf(16, kLimit), error);
  ASSERT_NE(writer, nullptr) << error;
  const std::vector<std::uint8_t> frame(100, 1);
  for (int i = 0; i < 100; ++i) {
    writer->Add(kStart + i, CapturedKind::Received, FrameOutcome::Answered, frame);
    // Flushing after each frame keeps the queue of 16 from overflowing, so the size limit is the
    // only cause of loss. A hundred frames of 100 bytes are well past 4096.
    writer->Flush();
  }
  writer->Close();
  // The limit includes the closing note, so the writer has to stop early enough to leave room for
  // it.
  EXPECT_LE(FileBytes(path).size(), kLimit);
  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  ASSERT_FALSE(read.frames.empty());
  const CapturedFrame& last = read.frames.back();
  EXPECT_EQ(last.kind, CapturedKind::Note);
  EXPECT_EQ(std::string(last.bytes.begin(), last.bytes.end()).rfind("capture.stopped=", 0), 0U);
  // The 1 taken off is the closing note, which is not one of the 100 frames added.
  EXPECT_EQ(read.frames.size() - 1 + writer->LossesSoFar().notWritten, 100U);
}

TEST(CaptureFile, AFileThatCannotBeMadeSaysWhy) {
  std::string error;
  // Failure is reported by a null writer and a filled error; the reader below reports it through
  // its result, without throwing.
  EXPECT_EQ(CaptureWriter::Open("/nonexistent-folder/a.pcapng", kHeader, error), nullptr);
  EXPECT_FALSE(error.empty());
  const CaptureContents read = ReadCapture("/nonexistent-folder/a.pcapng");
  EXPECT_FALSE(read.readable);
  EXPECT_FALSE(read.error.empty());
}

}  // namespace
