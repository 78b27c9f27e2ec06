#pragma once
// Axis arithmetic of the graph control: usable ranges, auto-scale rounding,
// tick values and the mapping between axis units and pixels. Plain doubles,
// so it can be checked without a widget.

#include <algorithm>
#include <array>

// Axis values are held within this, so every span, step and pixel stays finite.
inline constexpr double kAxisLimit = 1e300;

inline double ClampAxis(double v) {
  return std::clamp(v, -kAxisLimit, kAxisLimit);
}

struct AxisRange {
  double min = 0.0;  // a new graph's axes show 0 to 10
  double max = 10.0;
  bool operator==(const AxisRange&) const = default;
};

// A usable axis range from two ends in any order (not NaN), within
// kAxisLimit: a zero-width range is widened around its value, so the mapping
// never divides by zero. A usable range comes back unchanged.
AxisRange NormalizedRange(double a, double b);

// The range auto-scale shows for data from lo to hi: widened to whole steps
// of about a fifth of it.
AxisRange AutoScaleRange(double lo, double hi);

struct AxisTicks {
  static constexpr int kMax = 32;
  std::array<double, kMax> value{};  // axis units
  std::array<double, kMax> label{};  // what the label shows (value times gain)
  int count = 0;
  int decimals = 0;         // digits after the point, or significant digits when scientific
  bool scientific = false;  // labels too large or too small for fixed notation
};

// About target ticks on round 1-2-5 steps over a usable range. With a gain the
// ticks fall on round label values (value times gain), so the labels read 20,
// 25, 30 and not 20.3, 25.3 ...
AxisTicks MakeTicks(AxisRange range, double gain, double target);

// One axis's mapping between axis units and pixels: the range's minimum lies
// at pixel origin, its maximum length pixels on (a negative length for an
// axis that rises upwards, as screen y grows downwards). The range must be
// usable. Far-away values stay finite, so clipping can still cut their lines
// at the plot edge.
class AxisMap {
 public:
  AxisMap(AxisRange range, double origin, double length)
      : range_(range), origin_(origin), length_(length), scale_(length / (range.max - range.min)) {}

  double toPixel(double value) const {
    return std::clamp(origin_ + (value - range_.min) * scale_, -kAxisLimit, kAxisLimit);
  }
  double toAxis(double pixel) const {
    return range_.min + (pixel - origin_) * (range_.max - range_.min) / length_;
  }

 private:
  AxisRange range_;
  double origin_;
  double length_;
  double scale_;  // pixels per axis unit
};
