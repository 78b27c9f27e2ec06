#include "sim/surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr std::size_t kLines = kPixels / 2;
// Time between two scans summed by the "SPECTRA SUM" filter.
constexpr double kScanPeriod = 0.05;

// Swings between 0.65 and 0.95 with a 47 s period. It stays well above zero, which lets
// ScanSurface divide by it.
double Reflectivity(double t) {
  return 0.8 + 0.15 * std::sin(kTwoPi * t / 47.0);
}

// A fixed grain pattern, the same in every run.
const std::array<double, kPixels>& Grain() {
  static const std::array<double, kPixels> grain = [] {
    std::array<double, kPixels> g{};
    std::uint32_t x = 12345;
    for (double& v : g) {
      // Unsigned arithmetic makes the overflow wrap by definition. The next step takes bits 16 to
      // 30, because the low bits of such a generator repeat after short periods.
      x = x * 1103515245U + 12345U;
      v = static_cast<double>((x >> 16) & 0x7FFF) / 32767.0 - 0.5;
    }
    return g;
  }();
  return grain;
}

// Clamping comes before rounding so that the cast cannot wrap; this holds as long as max lies
// within 0 to 65535.
std::uint16_t ToWord(double v, double max) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0, max)));
}

}  // namespace

VideoSignal ScanVideo(double t, int adc_max) {
  // At most 0.55 * 0.95 = 0.52 of the range; the largest texture factor, 1 + 0.30 + 0.07 + 0.02 =
  // 1.39, lifts that to about 0.73, so the video does not saturate.
  const double level = 0.55 * adc_max * Reflectivity(t);
  const double f1 = 26.0 + 9.0 * std::sin(kTwoPi * t / 61.0);
  const double a1 = 0.22 + 0.08 * std::sin(kTwoPi * t / 37.0 + 1.0);
  const double f2 = 71.0 + 12.0 * std::sin(kTwoPi * t / 53.0);
  const double a2 = 0.07;
  const double phase = kTwoPi * 0.7 * t;
  const auto shift = static_cast<std::size_t>(std::fmod(t * 20.0, 256.0));
  VideoSignal video{};
  for (std::size_t i = 0; i < kPixels; ++i) {
    const double x = static_cast<double>(i);
    const double edge = (x - 127.5) / 128.0;
    const double light = 1.0 - 0.12 * edge * edge;
    const double texture = 1.0 + a1 * std::sin(kTwoPi * f1 * x / kPixels + phase) +
                           a2 * std::sin(kTwoPi * f2 * x / kPixels - 0.5 * phase) +
                           0.04 * Grain()[(i + shift) % kPixels];
    video[i] = ToWord(level * light * texture, adc_max);
  }
  return video;
}

namespace {

// The cosine and sine of the transform's kPixels angles, computed once: a
// spectrum then costs no trigonometry, so the simulator answers ORD_RAW at
// the pace of its line rather than of its arithmetic.
struct Twiddles {
  std::array<double, kPixels> cos{};
  std::array<double, kPixels> sin{};
};

const Twiddles& TwiddleTable() {
  static const Twiddles table = [] {
    Twiddles t;
    for (std::size_t m = 0; m < kPixels; ++m) {
      const double angle = kTwoPi * static_cast<double>(m) / kPixels;
      t.cos[m] = std::cos(angle);
      t.sin[m] = std::sin(angle);
    }
    return t;
  }();
  return table;
}

}  // namespace

SpectrumWords SpectrumOf(const VideoSignal& video) {
  const double mean = std::accumulate(video.begin(), video.end(), 0.0) / kPixels;
  const Twiddles& twiddles = TwiddleTable();
  SpectrumWords spectrum{};
  spectrum[0] = ToWord(mean, 65535.0);
  for (std::size_t k = 1; k < kLines; ++k) {
    double re = 0.0;
    double im = 0.0;
    for (std::size_t i = 0; i < kPixels; ++i) {
      const std::size_t m = (k * i) % kPixels;
      const double v = video[i] - mean;
      re += v * twiddles.cos[m];
      im -= v * twiddles.sin[m];
    }
    spectrum[k] = ToWord(2.0 * std::hypot(re, im) / kPixels, 65535.0);
  }
  return spectrum;
}

Features ExtractFeatures(const SpectrumWords& spectrum, const ParamSet& set) {
  const auto& w = set.words;
  std::size_t beg = std::min<std::size_t>(w[kEvalBeg] / 10, kLines - 1);
  std::size_t end = std::min<std::size_t>(w[kEvalEnd] / 10, kLines - 1);
  if (end <= beg) {  // no window set: the whole spectrum
    beg = 1;
    end = kLines - 1;
  }
  beg = std::max<std::size_t>(beg, 1);  // line 0 is the mean level, not texture

  Features f;
  std::size_t peak = beg;
  double sum_sq = 0.0;
  double area_a = 0.0;
  double area_b = 0.0;
  const std::size_t split = w[kAreaSplit] / 10;
  for (std::size_t k = beg; k <= end; ++k) {
    const double y = spectrum[k];
    if (spectrum[k] > spectrum[peak]) {
      peak = k;
    }
    sum_sq += y * y;
    (k < split ? area_a : area_b) += y;
  }

  // The maximum to a tenth of a line: parabola through the peak and its neighbours.
  double offset = 0.0;
  if (peak > beg && peak < end) {
    const double l = spectrum[peak - 1];
    const double c = spectrum[peak];
    const double r = spectrum[peak + 1];
    const double denom = l - 2.0 * c + r;
    if (denom < 0.0) {
      offset = std::clamp(0.5 * (l - r) / denom, -0.5, 0.5);
    }
  }
  f.freq = ToWord((static_cast<double>(peak) + offset) * 10.0, 65535.0);
  f.ampl = spectrum[peak];
  f.area = area_a + area_b > 0.0 ? ToWord(1023.0 * area_a / (area_a + area_b), 1023.0) : 0;
  f.vlen = ToWord(std::sqrt(sum_sq), 65535.0);

  // The highest levels of the window, for the averaging filters and the cursors.
  std::array<std::size_t, kLines> order{};
  std::iota(order.begin(), order.end(), 0);
  const auto first = order.begin() + static_cast<std::ptrdiff_t>(beg);
  const auto last = order.begin() + static_cast<std::ptrdiff_t>(end + 1);
  const std::size_t top = std::min<std::size_t>(8, end - beg + 1);
  // Only line numbers are moved, and only within the window, so the spectrum itself stays in
  // order. Positions beyond a window shorter than eight lines remain 0.
  std::partial_sort(first, first + static_cast<std::ptrdiff_t>(top), last,
                    [&](std::size_t a, std::size_t b) { return spectrum[a] > spectrum[b]; });
  for (std::size_t i = 0; i < top; ++i) {
    f.positions[i] = static_cast<std::int16_t>(order[beg + i]);
  }
  // A count of 0 acts as 1, and a count above the sorted lines is cut to them, which keeps the
  // divisions below valid.
  const std::size_t n = std::clamp<std::size_t>(w[kFirFilterNpoint], 1, top);
  double pos_sum = 0.0;
  double amp_sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    pos_sum += static_cast<double>(order[beg + i]);
    amp_sum += spectrum[order[beg + i]];
  }
  if ((w[kFirFilterType] & 1U) != 0) {
    f.freq = ToWord(pos_sum * 10.0 / static_cast<double>(n), 65535.0);
  }
  if ((w[kFirFilterType] & 2U) != 0) {
    f.ampl = ToWord(amp_sum / static_cast<double>(n), 65535.0);
  }
  return f;
}

SurfaceScan ScanSurface(double t, const ParamSet& set, int adc_max) {
  SurfaceScan scan;
  scan.video = ScanVideo(t, adc_max);
  scan.spectrum = SpectrumOf(scan.video);
  if ((set.words[kFirFilterType] & 4U) != 0) {
    const SpectrumWords previous = SpectrumOf(ScanVideo(t - kScanPeriod, adc_max));
    for (std::size_t k = 0; k < kPixels; ++k) {
      scan.spectrum[k] = ToWord(static_cast<double>(scan.spectrum[k]) + previous[k], 65535.0);
    }
  }
  scan.features = ExtractFeatures(scan.spectrum, set);

  // The dynamic modes regulate exposure or LED power against the brightness.
  const double r = Reflectivity(t);
  scan.features.expt_us = set.words[kExposureTime];
  scan.features.power = set.words[kPower];
  // Mode 2 reports an exposure of about 1263 to 1846, mode 1 a power of about 526 to 769, larger
  // when the surface is darker. The video is not rescaled to match.
  if (set.words[kExposureMode] == 2) {
    scan.features.expt_us = ToWord(1200.0 / r, 65535.0);
  } else if (set.words[kExposureMode] == 1) {
    scan.features.power = ToWord(500.0 / r, 1000.0);
  }
  return scan;
}

ParamSet TaughtParamSet() {
  ParamSet set = DefaultParamSet();
  set.words[kCalcMode] = 4;         // FREQ, AMPL and the exposure time
  set.words[kExposureTime] = 1000;  // microseconds
  // Equals the six rows TaughtTeachTable fills; change both together.
  set.words[kMaxVectorNo] = 6;
  return set;
}

TeachTable TaughtTeachTable(int adc_max) {
  // The main stripes drift between lines 17 and 35, their amplitude between
  // about 3 % and 15 % of the ADC range: two frequencies by three amplitudes,
  // each vector +-10 lines and +-100 wide, overlapping.
  constexpr std::array<std::uint16_t, 2> kFreqs = {200, 300};  // tenths of a line
  constexpr std::array<double, 3> kAmplShares = {0.05, 0.09, 0.13};
  // The tolerance is fixed while the amplitudes scale with adc_max: 4095 gives 205, 369 and 532,
  // whose +-100 bands overlap. Above an adc_max of about 5000 the bands would separate.
  constexpr std::uint16_t kTolerance = 100;
  constexpr std::uint16_t kExposure = 100;  // 1 ms in units of 10 microseconds
  constexpr std::uint16_t kExposureTolerance = 20;
  TeachTable table = DefaultTeachTable();
  std::size_t row = 0;
  for (const std::uint16_t freq : kFreqs) {
    for (const double share : kAmplShares) {
      const auto ampl = static_cast<std::uint16_t>(std::lround(share * adc_max));
      const auto vlen = static_cast<std::uint16_t>(std::lround(1.2 * ampl));
      table.rows[row].words = {freq,
                               ampl,
                               0,
                               vlen,
                               kExposure,
                               kTolerance,
                               kExposureTolerance,
                               static_cast<std::uint16_t>(row + 1)};
      ++row;
    }
  }
  return table;
}

}  // namespace sim
