#pragma once
// Request and reply frames: the 8-byte header, the CRC-8 that protects header
// and data, the order codes, and the one request and one reply buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Order codes of every command the program sends to the sensor.
enum Order : std::uint8_t {
  ORD_SEND_RAM = 1,
  ORD_GET_RAM = 2,
  ORD_SEND_EE = 3,
  ORD_GET_EE = 4,
  ORD_ECHO = 5,
  ORD_TEACH = 6,
  ORD_VERSION = 7,
  ORD_RAW = 8,
  ORD_DATA = 9,
  ORD_HARDWARE = 10,
  ORD_RESET = 11,
  ORD_VTHD_RAM = 13,
  ORD_VTHD_EE = 14,
  ORD_SPECTRA = 19,
  ORD_XFLASH_ERASE = 0xB4,
  ORD_XFLASH_WRITE = 0xB6,
  ORD_XFLASH_READ = 0xB8,
  ORD_BAUDRATE = 0xBE,
  ORD_HWDUMP = 0xC2,
};

// The argument that makes the sensor release its hardware data block.
inline constexpr std::uint16_t ORD_HWDUMP_RELEASE = 0xA55A;

// Order of an error reply: the sensor refused the request. Never sent.
inline constexpr std::uint8_t ORDER_REFUSED = 0;

// Error codes the sensor puts into the argument of an error reply.
inline constexpr std::uint16_t ERR_UNKNOWN_ORDER = 1;
inline constexpr std::uint16_t ERR_DAMAGED_REQUEST = 2;

inline constexpr std::uint8_t FRAME_START = 0x55;
inline constexpr std::size_t FRAME_HEADER_SIZE = 8;
inline constexpr std::size_t FRAME_BUFFER_SIZE = 2048;
// Data bytes that fit behind the header in one buffer.
inline constexpr std::size_t FRAME_MAX_DATA = FRAME_BUFFER_SIZE - FRAME_HEADER_SIZE;
// Start value of the CRC-8, and therefore the data check byte of an empty data block.
inline constexpr std::uint8_t CRC8_START = 0xAA;

// The header fields in wire order. The wire form is little-endian and is
// converted field by field; this record is never copied to the wire as a whole.
struct FrameHeader {
  std::uint8_t start;
  std::uint8_t order;
  std::uint16_t argument;
  std::uint16_t length;
  std::uint8_t dataCheck;
  std::uint8_t headerCheck;
};
static_assert(sizeof(FrameHeader) == 8, "the header record mirrors the 8 wire bytes");

using FrameBuffer = std::array<std::uint8_t, FRAME_BUFFER_SIZE>;
using Crc8Table = std::array<std::uint8_t, 256>;

namespace detail {
// Dallas/Maxim 1-Wire CRC-8: polynomial x^8 + x^5 + x^4 + 1, reflected (0x8C).
constexpr Crc8Table MakeCrc8Table() {
  Crc8Table table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? (c >> 1) ^ 0x8CU : c >> 1;
    table[i] = static_cast<std::uint8_t>(c);
  }
  return table;
}
}  // namespace detail

inline constexpr Crc8Table crc8Array = detail::MakeCrc8Table();

// The last request built, or the last reply header accepted (see
// GetHeaderFrame), and the one request and one reply buffer: parts of the
// line's state (link/line_state.h).
extern FrameHeader& head;
extern FrameBuffer& szWriteBuf;
extern FrameBuffer& szReadBuf;

// CRC-8 of buffer[start] .. buffer[start + count - 1], started at 170 on every
// call, without final inversion. Bytes beyond the end of buffer are not read.
std::uint8_t crc8Update(std::span<const std::uint8_t> buffer, std::size_t start, std::size_t count,
                        const Crc8Table& table = crc8Array);

// Builds a request in szWriteBuf and head. The caller sends 8 + length bytes.
// Order ORD_XFLASH_READ carries only the first data byte followed by a zero.
// A length beyond FRAME_MAX_DATA is cut to it. While an exchange is waiting
// for its reply nothing is built: the request could not be sent anyway, and
// the waiting exchange still owns head.
void FillTxBuf(std::uint8_t order, std::uint16_t argument, const std::uint8_t* data,
               std::uint16_t length);

// 1 when the 8 bytes start with 0x55, carry a correct header check byte and
// announce no more data than fit behind the header in one buffer.
bool HeaderBytesValid(std::span<const std::uint8_t, FRAME_HEADER_SIZE> bytes);

// Checks the header in szReadBuf[0..7]. Valid: stores order, argument, length
// and data check byte into the outputs and returns 1. Invalid: szStatus names
// the fault, the outputs keep their values, and the result is -1.
int CheckHeaderCRC(std::uint8_t& order, std::uint16_t& argument, std::uint16_t& length,
                   std::uint8_t& dataCheck);
