#pragma once
// A count for the operator, its thousands grouped with commas: "2,000".

#include <cstdint>
#include <string>

inline std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}
