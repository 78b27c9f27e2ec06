#pragma once
// Taking a value back from a control into a record's word, where the control
// shows the word divided by a fixed factor (the exposure-time slider in
// milliseconds of a microsecond word, the teach grid's exposure cells in
// hundredths).

#include <cstdint>

// shown × unitsPerShown, truncated towards zero and held to 0..65535. The
// product is first rounded to millionths of a word, so that a value such as
// 0.29 (0.29 × 100 is 28.999999999999996 in binary floating point) gives
// the 29 the operator sees; digits beyond the word's resolution are still cut,
// never rounded: 12.3456 ms gives 12345, 0.999 in hundredths gives 99.
// A number typed beyond what the word holds gives the nearest end of its
// range, never a wrapped-round value; not-a-number gives 0.
std::uint16_t WordFromShown(double shown, int unitsPerShown);
