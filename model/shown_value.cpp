#include "model/shown_value.h"

#include <cmath>
#include <cstdint>

namespace {

// Millionths of a word: far finer than any control shows, far coarser than
// the representation error of a product below 2^16.
constexpr std::int64_t kSnap = 1'000'000;
// Beyond this the product in millionths would not fit 64 bits.
constexpr double kLargest = 9.0e12;

}  // namespace

std::uint16_t WordFromShown(double shown, int unitsPerShown) {
  const double product = shown * unitsPerShown;
  if (!std::isfinite(product) || std::fabs(product) >= kLargest) return 0;
  const std::int64_t millionths = std::llround(product * static_cast<double>(kSnap));
  // Integer division truncates towards zero, as the record always has.
  const std::int64_t word = millionths / kSnap;
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(word) & 0xFFFFU);
}
