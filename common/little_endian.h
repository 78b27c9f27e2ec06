#pragma once
// Little-endian 16- and 32-bit words in byte buffers: the records that cross the wire
// and the files are laid out this way whatever the host's byte order.

#include <cstddef>
#include <cstdint>
#include <span>

inline std::uint16_t LoadLe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline void StoreLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t word) {
  bytes[offset] = static_cast<std::uint8_t>(word & 0xFFU);
  bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

inline std::uint32_t LoadLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(LoadLe16(bytes, offset)) |
         (static_cast<std::uint32_t>(LoadLe16(bytes, offset + 2)) << 16);
}
