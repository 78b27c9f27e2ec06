// The frame log: its ring of the last frames, the texts it shows them in and
// the file it is saved as; and the frames the sensor sends by itself, told
// to the observer as the stream hands them out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/frame.h"
#include "link/frame_log.h"
#include "link/frame_log_text.h"
#include "link/frame_observer.h"
#include "link/frame_stream.h"
#include "link_peers.h"

namespace {

// Feeds hand-made frame events into a FrameLog and compares its numbering, cells, hex dump and
// saved text with exact expected values. Event builds what goes in; Row and Lines turn what comes
// out into strings that are easy to compare. The last test leaves the log out: it appends raw
// bytes to a FrameStream and gathers, through the global observer, the frames told while Next
// takes them out.
constexpr std::int64_t kMs = 1'000'000;  // nanoseconds

// A round trip of -1 means none was measured and leaves that cell empty, while 0 shows as 0.000.
// Callers pass the result to Add within the same expression, so temporary bytes are still alive
// there.
FrameEvent Event(FrameDirection direction, FrameOutcome outcome, const Bytes& bytes,
                 std::int64_t time, std::int64_t roundTrip = -1,
                 FrameCheck header = FrameCheck::NotMade, FrameCheck data = FrameCheck::NotMade) {
  FrameEvent e;
  e.time = time;
  e.roundTrip = roundTrip;
  e.direction = direction;
  e.outcome = outcome;
  e.headerCheck = header;
  e.dataCheck = data;
  e.bytes = bytes;
  return e;
}

// The bar goes between cells, so an empty last cell leaves the row ending in one, as in "sent|".
std::string Row(const FrameRecord& frame, std::int64_t epoch) {
  std::string row;
  for (int c = 0; c < FRAME_LOG_COLUMNS; ++c) {
    if (c > 0) row += '|';
    row += FrameLogCell(frame, static_cast<FrameLogColumn>(c), epoch);
  }
  return row;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // Without a further line feed end is npos; the count then exceeds what is left and substr
    // stops at the end of the text.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(FrameLog, KeepsTheLastFramesAndForgetsThemOnClear) {
  FrameLog log;
  const Bytes request = Frame(ORD_RAW, 0);
  const std::size_t extra = 5;
  for (std::size_t i = 0; i < FrameLog::kCapacity + extra; ++i) {
    log.Add(Event(FrameDirection::Sent, FrameOutcome::Sent, request, static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(log.Size(), FrameLog::kCapacity);
  // Numbers count from 0 and stay with their frames: five more than fit push out 0 to 4, leaving 5
  // as the oldest.
  EXPECT_EQ(log.First(), extra);
  EXPECT_EQ(log.End(), FrameLog::kCapacity + extra);
  EXPECT_EQ(log.Find(extra - 1), nullptr);
  ASSERT_NE(log.Find(extra), nullptr);
  EXPECT_EQ(log.Find(extra)->time, static_cast<std::int64_t>(extra));
  ASSERT_NE(log.Find(log.End() - 1), nullptr);
  EXPECT_EQ(log.Find(log.End() - 1)->time, static_cast<std::int64_t>(log.End() - 1));
  EXPECT_EQ(log.Find(log.End()), nullptr);

  // The numbers go on across a clear, so a list showing the log sees every row gone.
  const std::int64_t before = log.Epoch();
  log.Clear();
  EXPECT_EQ(log.Size(), 0u);
  EXPECT_EQ(log.First(), log.End());
  EXPECT_EQ(log.Find(log.End() - 1), nullptr);
  EXPECT_GE(log.Epoch(), before);
  log.Add(Event(FrameDirection::Sent, FrameOutcome::Sent, request, 7));
  EXPECT_EQ(log.Size(), 1u);
  // The first frame after the clear takes the number End had before it, not 0.
  ASSERT_NE(log.Find(FrameLog::kCapacity + extra), nullptr);
  EXPECT_EQ(log.Find(FrameLog::kCapacity + extra)->size, 8);
}

TEST(FrameLog, ShowsEachFrameInItsColumns) {
  using enum FrameCheck;
  using enum FrameDirection;
  const std::int64_t epoch = 1000 * kMs;
  Bytes damaged = Frame(ORD_RAW, 0, Pattern(90));
  damaged[7] ^= 0xFF;
  const struct {
    const char* what;
    FrameDirection direction;
    FrameOutcome outcome;
    Bytes bytes;
    // Shown in milliseconds, with anything below a microsecond cut off, not rounded: 12'345'678 ns
    // gives 12.345.
    std::int64_t time;  // since the epoch
    std::int64_t roundTrip;
    // A sent frame carries NotMade for both checks, yet its row must read ok for the header, and
    // for the data if it has some.
    FrameCheck header;
    FrameCheck data;
    std::string row;
  } cases[] = {
      {"a request", Sent, FrameOutcome::Sent, Frame(ORD_RAW, 0), 12'345'678, -1, NotMade, NotMade,
       "12.345|out|RAW (8)|0|0|ok|-|sent|"},
      {"a request with data", Sent, FrameOutcome::Sent, Frame(ORD_SEND_RAM, 1, Pattern(44, 3)), 0,
       -1, NotMade, NotMade, "0.000|out|SEND_RAM (1)|1|44|ok|ok|sent|"},
      {"an answer", Received, FrameOutcome::Answered, Frame(ORD_RAW, 0, Pattern(90)), 1500 * kMs,
       2'001'500, Good, Good, "1500.000|in|RAW (8)|0|90|ok|ok|answered|2.001"},
      {"an error reply", Received, FrameOutcome::ErrorReply, Frame(0, 3), kMs, 250'000, Good,
       NotMade, "1.000|in|ERROR (0)|3|0|ok|-|error reply 3|0.250"},
      {"nothing within the time",
       Received,
       FrameOutcome::Timeout,
       {},
       2000 * kMs,
       2000 * kMs,
       NotMade,
       NotMade,
       "2000.000|in|-|-|-|-|-|timeout|2000.000"},
      {"a damaged header", Received, FrameOutcome::BadHeader, damaged, 0, kMs, Bad, NotMade,
       "0.000|in|RAW (8)|0|90|BAD|-|bad check (header)|1.000"},
      {"a late reply", Received, FrameOutcome::Late, Frame(ORD_DATA, 1, Pattern(512)), 0, 3 * kMs,
       Good, Good, "0.000|in|DATA (9)|1|512|ok|ok|late, passed over|3.000"},
      {"a frame of the sensor's own", ByItself, FrameOutcome::ByItself,
       Frame(ORD_RAW, 0, Pattern(90)), 0, -1, Good, Good,
       "0.000|in, unasked|RAW (8)|0|90|ok|ok|by itself|"},
      {"bytes that made no frame",
       Received,
       FrameOutcome::Stray,
       {0x13, 0x55, 0x01, 0x02},
       0,
       -1,
       NotMade,
       NotMade,
       "0.000|in|-|-|-|-|-|stray, thrown away|"},
      {"an order never sent", Received, FrameOutcome::Answered, Frame(0xB3, 0), 0, 0, Good, NotMade,
       "0.000|in|? (179)|0|0|ok|-|answered|0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameLog log;
    // Row gets the epoch chosen above, not the log's own, so the time cell shows exactly c.time.
    log.Add(Event(c.direction, c.outcome, c.bytes, epoch + c.time, c.roundTrip, c.header, c.data));
    EXPECT_EQ(Row(*log.Find(0), epoch), c.row);
  }
}

TEST(FrameLog, ShowsTheBytesInHexAndSaysWhatItCut) {
  FrameLog log;
  // Nine data bytes make 17 in all, one more than a row of 16 holds. The argument 1234 is 0x04D2
  // and goes low byte first, as D2 04.
  const Bytes version = Frame(ORD_VERSION, 1234, {'V', '2', '.', '0', 0x00, 0x7F, 'x', 'y', 'z'});
  log.Add(Event(FrameDirection::Received, FrameOutcome::Answered, version, 0, 0));
  const auto hex = [](std::uint8_t b) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[b >> 4], kDigits[b & 0x0F]};
  };
  const auto shown = [](std::uint8_t b) { return b >= 0x20 && b < 0x7F ? char(b) : '.'; };
  // The two check bytes are taken from the frame instead of being spelled out. In the last row 48
  // spaces stand for 15 missing bytes of three characters each, the extra gap after the eighth
  // byte and the two spaces before the text.
  EXPECT_EQ(FrameLogHex(*log.Find(0)),
            "17 bytes: header 8, data 9\n"
            "0000  55 07 D2 04 09 00 " +
                hex(version[6]) + " " + hex(version[7]) + "  56 32 2E 30 00 7F 78 79  U....." +
                shown(version[6]) + shown(version[7]) +
                "V2.0..xy\n"
                "0010  7A" +
                std::string(48, ' ') + "z\n");

  const Bytes data = Frame(ORD_DATA, 0, Pattern(600));
  log.Add(Event(FrameDirection::Received, FrameOutcome::Answered, data, 0, 0));
  const FrameRecord& big = *log.Find(1);
  EXPECT_EQ(big.size, 608);
  EXPECT_EQ(big.KeptBytes(), FRAME_LOG_BYTES);
  const auto lines = Lines(FrameLogHex(big));
  EXPECT_EQ(lines.front(), "608 bytes: header 8, data 600");
  // 88 of the 608 bytes are cut, so 520 are kept: 32 full rows cover 512, which is 0x200, and the
  // last row starts there with 8 bytes.
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 6), "0200  ");
  EXPECT_EQ(lines.back(), "88 more bytes not kept");
  EXPECT_EQ(lines.size(), 1 + (FRAME_LOG_BYTES + 15) / 16 + 1);

  log.Add(Event(FrameDirection::Received, FrameOutcome::Timeout, {}, 0, 0));
  EXPECT_EQ(FrameLogHex(*log.Find(2)), "no bytes\n");
}

TEST(FrameLog, SavesALineOfCellsAndBytesPerFrame) {
  FrameLog log;
  // FrameLogText takes no epoch, so the event times are built on the log's own.
  const std::int64_t epoch = log.Epoch();
  const Bytes request = Frame(ORD_ECHO, 0);
  log.Add(Event(FrameDirection::Sent, FrameOutcome::Sent, request, epoch + 5 * kMs));
  // Three bytes are less than a header: the order can be read from the second, while argument,
  // length and both checks show a dash.
  log.Add(Event(FrameDirection::Received, FrameOutcome::Timeout, Bytes{0x55, 0x05, 0x00},
                epoch + 2005 * kMs, 2000 * kMs));
  const auto lines = Lines(FrameLogText(log));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "VELMAR-Vudad frame log: 2 frames, times in milliseconds since the log began");
  EXPECT_EQ(lines[1], "TIME [ms]\tDIR\tORDER\tARG\tLEN\tHEADER\tDATA\tOUTCOME\tRTT [ms]\tBYTES");
  EXPECT_EQ(lines[2], "5.000\tout\tECHO (5)\t0\t0\tok\t-\tsent\t\t55 05 00 00 00 00 AA 3C");
  EXPECT_EQ(lines[3], "2005.000\tin\tECHO (5)\t-\t-\t-\t-\ttimeout\t2000.000\t55 05 00");

  log.Clear();
  EXPECT_EQ(Lines(FrameLogText(log)).size(), 2u);
}

std::vector<Bytes> streamed;

void KeepStreamed(const FrameEvent& e) {
  EXPECT_EQ(e.direction, FrameDirection::ByItself);
  EXPECT_EQ(e.outcome, FrameOutcome::ByItself);
  EXPECT_EQ(e.headerCheck, FrameCheck::Good);
  EXPECT_EQ(e.roundTrip, -1);
  streamed.emplace_back(e.bytes.begin(), e.bytes.end());
}

TEST(FrameLog, FramesTheSensorSendsByItselfAreToldNotTheNoise) {
  const Bytes first = Frame(ORD_RAW, 0, Pattern(90));
  const Bytes second = Frame(ORD_RAW, 0, Pattern(90, 7));
  // The 0x55 looks like the start of a frame; the reader must give it up without losing the real
  // header three bytes on.
  Bytes stream = {0x55, 0x13, 0x00};  // noise with a start byte
  stream.insert(stream.end(), first.begin(), first.end());
  Bytes damaged = second;
  // Byte 20 lies behind the 8 header bytes, so the header check still passes and the data check
  // has to reject the frame. The good frame after it must still be found.
  damaged[20] ^= 0x01;
  stream.insert(stream.end(), damaged.begin(), damaged.end());
  stream.insert(stream.end(), second.begin(), second.end());

  FrameStream frames;
  frames.Append(stream);
  streamed.clear();
  SetFrameObserver(KeepStreamed);
  FrameHeader header{};
  std::array<std::uint8_t, 90> data{};
  int handedOut = 0;
  while (frames.Next(header, data)) ++handedOut;
  // Taken off before the ASSERT below, which returns from the test on failure and would leave the
  // observer set for later tests.
  SetFrameObserver(nullptr);
  EXPECT_EQ(handedOut, 2);
  ASSERT_EQ(streamed.size(), 2u);
  EXPECT_EQ(streamed[0], first);
  EXPECT_EQ(streamed[1], second);
}

}  // namespace
