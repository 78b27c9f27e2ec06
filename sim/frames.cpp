/*
 * Builds and checks sensor frames. Crc8 walks a table computed at compile time; BuildFrame writes
 * the header field by field, then both check bytes, then the data. The header check byte covers
 * the data check byte, so that one has to be written first.
 */
#include "sim/frames.h"

namespace sim {
namespace {

// Reflected polynomial x^8 + x^5 + x^4 + 1.
constexpr std::array<std::uint8_t, 256> MakeCrcTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int bit = 0; bit < 8; ++bit) {
      // The low bit goes first: entry 128 shifts down seven times to 1, and the eighth step turns
      // that into 0x8C.
      c = (c & 1U) != 0 ? (c >> 1) ^ 0x8CU : c >> 1;
    }
    table[i] = static_cast<std::uint8_t>(c);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x5E && kCrcTable[2] == 0xBC && kCrcTable[255] == 0x35);

}  // namespace

std::uint8_t Crc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t c = kCrcStart;
  for (std::uint8_t b : bytes) {
    c = kCrcTable[c ^ b];
  }
  return c;
}

bool HeaderValid(std::span<const std::uint8_t> header) {
  // Folding a CRC's own value into it leads to table entry 0, so an intact header ends at 0. The
  // size test comes first because the rest indexes the bytes.
  return header.size() >= kHeaderSize && header[0] == kStartByte &&
         Crc8(header.first(kHeaderSize)) == 0;
}

FrameHeader DecodeHeader(std::span<const std::uint8_t> header) {
  FrameHeader h;
  h.order = header[1];
  h.argument = GetU16(header, 2);
  h.length = GetU16(header, 4);
  h.data_check = header[6];
  return h;
}

Bytes BuildFrame(std::uint8_t order, std::uint16_t argument, std::span<const std::uint8_t> data) {
  Bytes frame;
  frame.reserve(kHeaderSize + data.size());
  frame.push_back(kStartByte);
  frame.push_back(order);
  PutU16(frame, argument);
  PutU16(frame, static_cast<std::uint16_t>(data.size()));
  frame.push_back(data.empty() ? kCrcStart : Crc8(data));
  frame.push_back(Crc8(std::span(frame).first(7)));
  frame.insert(frame.end(), data.begin(), data.end());
  return frame;
}

Bytes BuildErrorFrame(ErrorCode code) {
  return BuildFrame(ORD_ERROR, static_cast<std::uint16_t>(code), {});
}

void ResealHeader(Bytes& frame) {
  if (frame.size() >= kHeaderSize) {
    frame[7] = Crc8(std::span(frame).first(7));
  }
}

}  // namespace sim
