#pragma once
// Counts and shares for the operator: "2,000" records, "12 %" of them.

#include <cmath>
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

// A share in whole percent, rounded to the nearest, except that a share that
// is neither none nor all never reads "0 %" or "100 %": 1 record of 2,000
// is "1 %", 1,999 of 2,000 "99 %". "0 %" of nothing.
inline std::string WholePercentText(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0 || part == 0) return "0 %";
  if (part >= whole) return "100 %";
  const double percent = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  const long rounded = std::lround(percent);
  return std::to_string(rounded < 1 ? 1 : (rounded > 99 ? 99 : rounded)) + " %";
}
