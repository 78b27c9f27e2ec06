#pragma once
// The sensor's serial number as people and other programs see it. The
// sensor keeps it in a 16-bit word (the hardware record, the argument of the
// echo and version replies), and numbers run to 65535: the word is read
// unsigned wherever the number is shown, so serial 40000 is 40000 in the
// window, in identify, in topics, client ids and payloads. Only the hardware
// info file keeps the signed form its format has always had.

#include <cstdint>
#include <string>

constexpr std::uint16_t SerialNumber(std::int16_t word) {
  return static_cast<std::uint16_t>(word);
}

inline std::string SerialNumberText(std::int16_t word) {
  return std::to_string(SerialNumber(word));
}
