// Axis ranges and ticks of the graph control.

#include "ui/graph_axis.h"

#include <cmath>

namespace {

// Spans below this (or below this part of the values) count as zero width.
constexpr double kMinSpan = 1e-200;
constexpr double kRelativeMinSpan = 1e-12;
// Auto-scale rounds the data range to steps of about a fifth of it.
constexpr double kAutoScaleSteps = 5.0;

// A 1-2-5 step that divides span into about target parts: at most target
// parts when rounding up, the nearest such count when not.
double RoundStep(double span, double target, bool roundUp) {
  const double raw = span / std::max(1.0, target);
  if (!(raw > 0.0) || !std::isfinite(raw)) return 1.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  const std::array<double, 3> limits =
      roundUp ? std::array{1.0 + 1e-9, 2.0 + 1e-9, 5.0 + 1e-9} : std::array{1.5, 3.5, 7.5};
  const double nice = f <= limits[0] ? 1.0 : f <= limits[1] ? 2.0 : f <= limits[2] ? 5.0 : 10.0;
  return nice * magnitude;
}

}  // namespace

AxisRange NormalizedRange(double a, double b) {
  const double lo = ClampAxis(std::min(a, b));
  const double hi = ClampAxis(std::max(a, b));
  const double magnitude = std::max(std::abs(lo), std::abs(hi));
  if (hi - lo > magnitude * kRelativeMinSpan && hi - lo > kMinSpan) return {lo, hi};
  const double centre = lo / 2 + hi / 2;
  const double half = centre == 0.0 ? 1.0 : std::max(std::abs(centre) * 0.1, kMinSpan);
  // At the limits the widened range lies on the inner side, so a second pass keeps it.
  if (centre + half > kAxisLimit) return {kAxisLimit - 2 * half, kAxisLimit};
  if (centre - half < -kAxisLimit) return {-kAxisLimit, -kAxisLimit + 2 * half};
  return {centre - half, centre + half};
}

AxisRange AutoScaleRange(double lo, double hi) {
  const AxisRange r = NormalizedRange(lo, hi);
  const double step = RoundStep(r.max - r.min, kAutoScaleSteps, true);
  return {std::floor(r.min / step + 1e-9) * step, std::ceil(r.max / step - 1e-9) * step};
}

AxisTicks MakeTicks(AxisRange r, double gain, double target) {
  AxisTicks t;
  double lo = r.min * gain;
  double hi = r.max * gain;
  if (lo > hi) std::swap(lo, hi);
  const bool labelSpace = gain != 0.0 && std::isfinite(lo) && std::isfinite(hi) &&
                          hi - lo > std::max(std::abs(lo), std::abs(hi)) * kRelativeMinSpan;
  if (!labelSpace) {
    lo = r.min;
    hi = r.max;
  }
  const double step = RoundStep(hi - lo, target, false);
  // A span below what a double resolves leaves no step: no ticks rather than
  // a count that cannot be represented.
  if (!(step > 0.0) || !std::isfinite(step)) return t;
  const double first = std::ceil(lo / step - 1e-9);
  const double last = std::floor(hi / step + 1e-9);
  const double span = last - first + 1.0;
  if (!std::isfinite(span)) return t;
  const double count = std::clamp(span, 0.0, static_cast<double>(AxisTicks::kMax));
  t.count = static_cast<int>(count);
  double largest = 0.0;
  for (int i = 0; i < t.count; ++i) {
    double v = (first + i) * step;
    if (std::abs(v) < step * 1e-6) v = 0.0;  // no "-0" and no 1e-17 at the origin
    t.value[i] = labelSpace ? v / gain : v;
    t.label[i] = labelSpace ? v : v * gain;
    largest = std::max(largest, std::abs(t.label[i]));
  }
  const double labelStep = labelSpace ? step : step * std::abs(gain);
  if (labelStep > 0.0) {
    const double digits = -std::floor(std::log10(labelStep) + 1e-9);
    t.scientific = largest >= 1e7 || digits > 5;
    t.decimals =
        t.scientific
            ? static_cast<int>(std::clamp(
                  std::floor(std::log10(std::max(largest, labelStep))) + digits + 1, 1.0, 15.0))
            : static_cast<int>(std::max(0.0, digits));
  }
  return t;
}
