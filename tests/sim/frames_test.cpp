// Frame layer and request parser of the simulator, pinned with literal bytes.

#include <gtest/gtest.h>

#include <string_view>

#include "sim/frames.h"
#include "sim/request_parser.h"
#include "wire.h"

namespace {

// Takes the characters without the terminating zero, which would otherwise change the check value.
Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// The check over no data is 170, or 0xAA, which is why header-only frames carry 0xAA in byte 6. A
// check over bytes that end in their own check byte gives 0, as the echo request shows.
TEST(SimCrc, KnownValues) {
  EXPECT_EQ(sim::Crc8(Text("abc")), 0xDE);
  EXPECT_EQ(sim::Crc8({}), 170);
  EXPECT_EQ(BitCrc8(Text("abc")), 0xDE);
  EXPECT_EQ(BitCrc8({}), 170);
  const Bytes echo = {0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
  EXPECT_EQ(sim::Crc8(echo), 0);
  // The table against the bitwise form, for every single byte and some longer runs.
  for (int b = 0; b < 256; ++b) {
    const Bytes one = {static_cast<std::uint8_t>(b)};
    ASSERT_EQ(sim::Crc8(one), BitCrc8(one)) << b;
  }
  // The run grows by one byte per step and is compared at each length from 1 to 600, so a
  // difference is reported at the shortest run that shows it.
  Bytes run;
  for (int i = 0; i < 600; ++i) {
    run.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    ASSERT_EQ(sim::Crc8(run), BitCrc8(run)) << i;
  }
}

// Compares the simulator's builder and the tests' own MakeRequest with the same literal bytes, so
// an error the two have in common would still show.
TEST(SimFrames, HeaderOnlyFramesEndInTheKnownCheckBytes) {
  struct Case {
    std::uint8_t order;
    Bytes expected;
  };
  const Case cases[] = {
      {5, {0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C}},
      {7, {0x55, 0x07, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x52}},
      {8, {0x55, 0x08, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x76}},
      {10, {0x55, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x18}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::BuildFrame(c.order, 0, {}), c.expected) << int{c.order};
    EXPECT_EQ(MakeRequest(c.order, 0), c.expected) << int{c.order};
  }
}

// Words go low byte first: argument 0x0102 becomes 02 01, and the length 44 becomes 2C 00. With
// the 8 header bytes the frame has 52 bytes.
TEST(SimFrames, FrameWithDataCarriesLengthAndDataCheck) {
  const Bytes data(44, 0x01);
  const Bytes f = sim::BuildFrame(1, 0x0102, data);
  ASSERT_EQ(f.size(), 52u);
  EXPECT_EQ(f[2], 0x02);
  EXPECT_EQ(f[3], 0x01);
  EXPECT_EQ(f[4], 0x2C);
  EXPECT_EQ(f[5], 0x00);
  EXPECT_EQ(f[6], BitCrc8(data));
  EXPECT_EQ(BitCrc8(Bytes(f.begin(), f.begin() + 8)), 0);
  EXPECT_EQ(f, MakeRequest(1, 0x0102, data));
}

struct ParseCase {
  const char* name;
  // Each entry goes to Feed in a call of its own, as if it were one read from the line.
  std::vector<Bytes> feeds;
  std::vector<int> events;  // order of each request, -1 for a damaged one
  bool pending_after;       // Expire would report a damaged request
};

// Damage is reported at two moments. Behind a valid header, a wrong data check or an impossible
// length gives an event at once. A bad header or an incomplete request gives none, since the rest
// may still follow, and is reported when Expire ends the wait.
TEST(SimRequestParser, CutsResynchronisesAndReportsDamage) {
  const Bytes echo = {0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
  Bytes bad_data = MakeRequest(1, 0, Bytes(44, 7));
  // Changes one bit after the check bytes were computed, so the header stays valid and the data
  // check alone fails.
  bad_data.back() ^= 1;
  // 0xF9 and 0x07 are the low and high byte of 2041. The header check byte added below is correct,
  // so the length is the one reason to refuse it.
  Bytes oversize = {0x55, 0x01, 0x00, 0x00, 0xF9, 0x07, 0xAA};  // announces 2041 bytes
  oversize.push_back(BitCrc8(oversize));
  const ParseCase cases[] = {
      {"echo", {echo}, {5}, false},
      {"garbage before a request is skipped", {{0x01, 0x02, 0x03}, echo}, {5}, false},
      {"a stray start byte is skipped", {Bytes{0x55}, echo}, {5}, false},
      {"header split over three reads",
       {{0x55, 0x05}, {0x00, 0x00, 0x00}, {0x00, 0xAA, 0x3C}},
       {5},
       false},
      {"bad header check byte", {{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3D}}, {}, true},
      {"bad start byte", {{0x54, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C}}, {}, true},
      {"bad data check byte", {bad_data}, {-1}, false},
      {"bad data, then a good request", {bad_data, echo}, {-1, 5}, false},
      {"incomplete header", {{0x55, 0x05, 0x00}}, {}, true},
      {"data missing", {Bytes(bad_data.begin(), bad_data.begin() + 20)}, {}, true},
      {"length no frame can hold", {oversize}, {-1}, false},
      {"two requests in one read",
       {{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C, 0x55, 0x07, 0x00, 0x00, 0x00, 0x00, 0xAA,
         0x52}},
       {5, 7},
       false},
  };
  for (const ParseCase& c : cases) {
    sim::RequestParser parser;
    std::vector<int> seen;
    for (const Bytes& feed : c.feeds) {
      for (const sim::ParsedEvent& e : parser.Feed(feed)) {
        seen.push_back(e.damaged ? -1 : e.request.order);
      }
    }
    EXPECT_EQ(seen, c.events) << c.name;
    // Expire also discards what was waiting, so nothing may be pending after it, whatever it
    // returned.
    EXPECT_EQ(parser.Expire(), c.pending_after) << c.name;
    EXPECT_FALSE(parser.Pending()) << c.name;
  }
}

// The data begins with a zero byte, which must be kept like any other.
TEST(SimRequestParser, KeepsTheRequestData) {
  const Bytes data = {0x00, 0x01};
  sim::RequestParser parser;
  const auto events = parser.Feed(MakeRequest(184, 0x1000, data));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].request.argument, 0x1000);
  EXPECT_EQ(events[0].request.data, data);
}

// Every third byte is a start byte, so the parser keeps finding possible headers in 64 blocks of
// 4096 bytes. None of them may come out as a good request.
TEST(SimRequestParser, NoiseFloodStaysBoundedAndRecovers) {
  sim::RequestParser parser;
  Bytes noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x55 : i * 7);
  }
  for (int i = 0; i < 64; ++i) {
    for (const auto& e : parser.Feed(noise)) {
      EXPECT_TRUE(e.damaged);
    }
  }
  // Discards the unfinished rest of the noise, which could otherwise swallow the request that
  // follows as its data.
  parser.Reset();
  const auto events = parser.Feed(MakeRequest(5, 0));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].request.order, 5);
}

}  // namespace
