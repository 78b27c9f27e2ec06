#pragma once
// The frame layout seen from the sensor's side: an 8-byte header (start byte,
// order, argument, data length, data check byte, header check byte; 16-bit
// fields low byte first) and the data block it announces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kStartByte = 0x55;
inline constexpr std::uint8_t kCrcStart = 170;
inline constexpr std::size_t kHeaderSize = 8;
// The room a 2048-byte frame buffer leaves after the header.
inline constexpr std::size_t kMaxFrameData = 2040;

// The orders the sensor knows.
enum Order : std::uint8_t {
  ORD_ERROR = 0,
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
  ORD_XFLASH_ERASE = 180,
  ORD_XFLASH_WRITE = 182,
  ORD_XFLASH_READ = 184,
  ORD_BAUDRATE = 190,
  ORD_HWDUMP = 194,
};

// Argument of an error reply (order 0).
enum class ErrorCode : std::uint16_t {
  kUnknownOrder = 1,
  kDamagedRequest = 2,
  kRefused = 3,  // known order, but an argument or data block the sensor cannot take
};

// CRC-8 of the Dallas/Maxim 1-Wire table, started at 170, no final inversion.
std::uint8_t Crc8(std::span<const std::uint8_t> bytes);

struct FrameHeader {
  std::uint8_t order = 0;
  std::uint16_t argument = 0;
  std::uint16_t length = 0;
  std::uint8_t data_check = kCrcStart;
};

// A header is valid when it starts with 0x55 and the CRC over all 8 bytes is 0.
bool HeaderValid(std::span<const std::uint8_t> header);
FrameHeader DecodeHeader(std::span<const std::uint8_t> header);

// A whole frame: header with both check bytes, then the data.
Bytes BuildFrame(std::uint8_t order, std::uint16_t argument, std::span<const std::uint8_t> data);
Bytes BuildErrorFrame(ErrorCode code);

// Recomputes the header check byte after a header field was changed on purpose.
void ResealHeader(Bytes& frame);

// Little-endian helpers for the records.
inline void PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}
inline std::uint16_t GetU16(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

}  // namespace sim
