// Request building and header checking.

#include "link/frame.h"

#include <algorithm>

#include "link/line_state.h"
#include "link/status_text.h"

namespace {

std::uint8_t LowByte(std::uint16_t v) {
  return static_cast<std::uint8_t>(v & 0xFFU);
}
std::uint8_t HighByte(std::uint16_t v) {
  return static_cast<std::uint8_t>(v >> 8);
}
// Inverse of LowByte and HighByte: low 0x34 and high 0x12 give 0x1234.
std::uint16_t Word(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | (high << 8));
}

}  // namespace

std::uint8_t crc8Update(std::span<const std::uint8_t> buffer, std::size_t start, std::size_t count,
                        const Crc8Table& table) {
  std::uint8_t c = CRC8_START;
  // Also keeps buffer.size() - start below from wrapping; count is clamped to that difference, so
  // the sum start + count, which could overflow, is never formed.
  if (start >= buffer.size()) return c;
  for (const std::uint8_t b : buffer.subspan(start, std::min(count, buffer.size() - start))) {
    c = table[c ^ b];
  }
  return c;
}

void FillTxBuf(std::uint8_t order, std::uint16_t argument, const std::uint8_t* data,
               std::uint16_t length) {
  if (ExchangeInProgress()) return;
  // Cut before the header is written, so the length field, the data bytes and the data check all
  // go by the same value.
  length = static_cast<std::uint16_t>(std::min<std::size_t>(length, FRAME_MAX_DATA));
  szWriteBuf[0] = FRAME_START;
  szWriteBuf[1] = order;
  szWriteBuf[2] = LowByte(argument);
  szWriteBuf[3] = HighByte(argument);
  szWriteBuf[4] = LowByte(length);
  szWriteBuf[5] = HighByte(length);
  szWriteBuf[6] = CRC8_START;
  if (length > 0) {
    // Only data[0] is read, so a one-byte source is enough even when length is 2.
    if (order == ORD_XFLASH_READ) {
      // The sensor reads the word count from one byte; the second byte must be 0.
      szWriteBuf[8] = data != nullptr ? data[0] : 0;
      szWriteBuf[9] = 0;
    } else if (data != nullptr) {
      std::copy_n(data, length, szWriteBuf.begin() + FRAME_HEADER_SIZE);
    } else {
      std::fill_n(szWriteBuf.begin() + FRAME_HEADER_SIZE, length, std::uint8_t{0});
    }
    szWriteBuf[6] = crc8Update(szWriteBuf, FRAME_HEADER_SIZE, length);
  }
  // Covers bytes 0 to 6, so the data check in byte 6 must be final by now.
  szWriteBuf[7] = crc8Update(szWriteBuf, 0, 7);
  head = FrameHeader{FRAME_START, order, argument, length, szWriteBuf[6], szWriteBuf[7]};
}

// When the CRC over bytes 0 to 6 equals byte 7, their XOR is index 0, and table[0] is 0. A length
// of 2040 passes; 2041 would run past the reply buffer.
bool HeaderBytesValid(std::span<const std::uint8_t, FRAME_HEADER_SIZE> bytes) {
  // Running the CRC over the check byte too gives 0 exactly when it is right.
  return bytes[0] == FRAME_START && crc8Update(bytes, 0, FRAME_HEADER_SIZE) == 0 &&
         Word(bytes[4], bytes[5]) <= FRAME_MAX_DATA;
}

// DataExchange passes head's own fields as outputs: a bad header must leave the request's values
// there.
int CheckHeaderCRC(std::uint8_t& order, std::uint16_t& argument, std::uint16_t& length,
                   std::uint8_t& dataCheck) {
  const auto bytes = std::span(szReadBuf).first<FRAME_HEADER_SIZE>();
  if (!HeaderBytesValid(bytes)) {
    szStatus = "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!";
    return -1;
  }
  order = bytes[1];
  argument = Word(bytes[2], bytes[3]);
  length = Word(bytes[4], bytes[5]);
  dataCheck = bytes[6];
  return 1;
}
