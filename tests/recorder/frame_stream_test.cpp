// Frames the sensor sends by itself, as the byte stream brings them: split,
// bunched, behind noise, damaged.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/frame_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a valid frame: start byte, order, argument and length with the low byte first, two
// checks, then the data. A length of 300 (0x012C) is stored as 2C 01.
Bytes Frame(std::uint8_t order, std::uint16_t argument, const Bytes& data) {
  Bytes f = {FRAME_START,
             order,
             static_cast<std::uint8_t>(argument & 0xFF),
             static_cast<std::uint8_t>(argument >> 8),
             static_cast<std::uint8_t>(data.size() & 0xFF),
             static_cast<std::uint8_t>(data.size() >> 8),
             0,
             0};
  f.insert(f.end(), data.begin(), data.end());
  f[6] = crc8Update(f, FRAME_HEADER_SIZE, data.size());
  // The header check covers bytes 0 to 6, the data check among them, so it has to be computed
  // last.
  f[7] = crc8Update(f, 0, 7);
  return f;
}

// Argument and first data byte are both tag, so Record(3) is listed as "8:3:3". The data count up
// from there, which makes 98 bytes with the header.
Bytes Record(std::uint8_t tag) {
  Bytes data(90, 0);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(tag + i);
  return Frame(ORD_RAW, tag, data);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Feeds the stream in reads of `step` bytes and lists "order:argument:firstDataByte" of each frame.
std::string Frames(const Bytes& stream, std::size_t step) {
  FrameStream s;
  std::string seen;
  FrameHeader h{};
  std::array<std::uint8_t, 90> data{};
  for (std::size_t at = 0; at < stream.size(); at += step) {
    // The last read takes what is left: two records of 98 bytes in steps of 97 arrive as 97, 97
    // and 2.
    s.Append(std::span(stream).subspan(at, std::min(step, stream.size() - at)));
    // One read can complete several frames, so the stream is drained before the next.
    while (s.Next(h, data)) {
      seen += std::to_string(h.order) + ":" + std::to_string(h.argument) + ":" +
              std::to_string(data[0]) + " ";
    }
  }
  return seen;
}

TEST(FrameStream, EveryValidFrameOnceHoweverTheBytesArrive) {
  Bytes damaged = Record(9);
  // Byte 20 lies in the data, behind the 8 header bytes, so the header still passes its own check.
  damaged[20] ^= 0xFF;  // data check fails
  // Noise holding a start byte and a valid header that announces more than follows.
  const Bytes fake = Frame(ORD_RAW, 77, Bytes(300, 0x55));
  // This header promises 300 data bytes. Three records bring only 294, so the case below needs the
  // fourth (392 in all) before the promise can be found false.
  const Bytes fakeHeader(fake.begin(), fake.begin() + 8);
  struct Case {
    const char* name;
    Bytes stream;
    std::string frames;
  };
  const std::vector<Case> cases = {
      {"two", Join({Record(1), Record(2)}), "8:1:1 8:2:2 "},
      {"noise between", Join({{0x00, 0x55, 0x13}, Record(1), {0x55, 0x55}, Record(2)}),
       "8:1:1 8:2:2 "},
      {"damaged skipped", Join({Record(1), damaged, Record(3)}), "8:1:1 8:3:3 "},
      // Held back until the bytes it announced have come, then recognised as false.
      {"false header", Join({fakeHeader, Record(1), Record(2), Record(3), Record(4)}),
       "8:1:1 8:2:2 8:3:3 8:4:4 "},
      {"other orders pass", Join({Frame(0, 2, {}), Record(4)}), "0:2:0 8:4:4 "},
      {"short record", Frame(ORD_RAW, 5, {7, 7}), "8:5:7 "},
  };
  for (const Case& c : cases) {
    // Single bytes split everything, 8 is exactly a header, 97 is one short of a record, and 2048
    // takes in the longest stream here, 400 bytes, at once.
    for (const std::size_t step :
         {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{97}, std::size_t{2048}}) {
      EXPECT_EQ(Frames(c.stream, step), c.frames) << c.name << ", reads of " << step;
    }
  }
}

TEST(FrameStream, DataBeyondTheFrameAreZeroAndAFloodKeepsTheNewestBytes) {
  FrameStream s;
  const Bytes f = Frame(ORD_RAW, 1, {1, 2, 3});
  s.Append(f);
  FrameHeader h{};
  // Filled with nines, so that the zeros behind the three data bytes must have been written by
  // Next.
  std::array<std::uint8_t, 6> data{9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(s.Next(h, data));
  EXPECT_EQ(data, (std::array<std::uint8_t, 6>{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(h.length, 3);

  // Three times the capacity arrives in one call; what is kept must stay within one capacity.
  s.Append(Bytes(3 * FrameStream::kCapacity, 0x55));
  EXPECT_LE(s.Pending(), FrameStream::kCapacity);
  s.Append(Record(6));
  std::array<std::uint8_t, 90> record{};
  ASSERT_TRUE(s.Next(h, record));
  EXPECT_EQ(h.argument, 6);
  // Nothing pending means the rest of the flood was dropped on the way to the record.
  EXPECT_EQ(s.Pending(), 0U);
}

}  // namespace
