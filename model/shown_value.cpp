#include "model/shown_value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Millionths of a word: far finer than any control shows, far coarser than
// the representation error of a product below 2^16.
constexpr std::int64_t kSnap = 1'000'000;
constexpr double kWordMax = 65535.0;

}  // namespace

std::uint16_t WordFromShown(double shown, int unitsPerShown) {
  const double product = shown * unitsPerShown;
  if (std::isnan(product) || product <= 0.0) return 0;
  if (product >= kWordMax + 1.0) return static_cast<std::uint16_t>(kWordMax);
  const std::int64_t millionths = std::llround(product * static_cast<double>(kSnap));
  // Integer division truncates towards zero, as the record always has.
  const std::int64_t word = std::min<std::int64_t>(millionths / kSnap, 65535);
  return static_cast<std::uint16_t>(word);
}
