#pragma once
// The PC-side spectrum of the video signal and small evaluations of spectra.

#include <cstdint>
#include <span>

#include "spectrum/spectrum_buffers.h"

// The N/2 magnitudes of N samples through a double-precision FFT: out[0] the
// mean, out[k] the amplitude of line k, in the units of the samples (truncated).
// N is a power of two from 2 to 256; any other N, or arrays too short for it,
// leave out as it is. The FFT plan of each N is made once and kept.
void calc_FFT_NI(std::span<const std::int16_t> in, std::span<std::uint16_t> out, std::int16_t N);
// The video signal as the samples it holds (intensities fit in 16 signed bits):
// calc_FFT_NI(adbuf, spectrumNI, 256).
void calc_FFT_NI(const VideoBuffer& in, VideoBuffer& out, std::int16_t N);

// The mean line index of the count largest peaks that lie at least 3 lines
// from the peak accepted before them (the first at least 3 lines from line 0).
// Each peak found, accepted or not, is set to 0 in values. count is held to
// 5; the search ends early when no value above 0 remains, and the mean is then
// over the peaks found (0 when none).
int findmaxindex(std::int16_t count, std::span<std::int16_t, SPECTRUM_LINES> values);

// The mean (truncated toward zero) of the five largest values, which five
// bubble-sort passes leave ascending in values[123..127].
int bubblesort(std::span<std::int16_t, SPECTRUM_LINES> values);
