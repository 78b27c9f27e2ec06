#pragma once
// The synthetic textured surface under the sensor: a striped texture whose
// stripe spacing, contrast and brightness drift slowly with time, seen through
// a slightly uneven illumination. From it come the video signal, its spectrum
// and the features the sensor evaluates, all from the same scan.

#include <array>
#include <cstdint>
#include <span>

#include "sim/records.h"

namespace sim {

inline constexpr std::size_t kPixels = 256;

using VideoSignal = std::array<std::uint16_t, kPixels>;
// Words 0 to 127 are spectrum lines (word 0 the mean level); 128 to 255 stay 0.
using SpectrumWords = std::array<std::uint16_t, kPixels>;

struct Features {
  std::uint16_t freq = 0;  // tenths of a spectrum line
  std::uint16_t ampl = 0;
  std::uint16_t area = 0;  // 1023 * A / (A + B)
  std::uint16_t vlen = 0;  // length of the spectrum vector in the evaluated window
  std::uint16_t expt_us = 0;
  std::uint16_t power = 0;
  std::array<std::int16_t, 8> positions{};  // lines of the highest levels, highest first
};

struct SurfaceScan {
  VideoSignal video{};
  SpectrumWords spectrum{};
  Features features;
};

VideoSignal ScanVideo(double t, int adc_max);
SpectrumWords SpectrumOf(const VideoSignal& video);
// Features of a spectrum under the window, split and filter words of a set.
Features ExtractFeatures(const SpectrumWords& spectrum, const ParamSet& set);
// One complete scan at surface time t (seconds) with the settings of a set.
SurfaceScan ScanSurface(double t, const ParamSet& set, int adc_max);

// A sensor taught on this surface: the set compares frequency, amplitude and
// exposure time, and its teach vectors cover where the surface's stripes
// drift, so that every scan hits one of them.
ParamSet TaughtParamSet();
TeachTable TaughtTeachTable(int adc_max);

}  // namespace sim
