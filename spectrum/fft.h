#pragma once
// The program's own small FFT library: twiddle tables in 1.15 fixed point and
// in single precision, their text dumps (compiled into other code), an
// in-place radix-2 complex FFT for each number format and a magnitude
// spectrum on top of the floating-point one.
//
// Every routine takes N, a power of two from 2 to 256 (the size of the
// tables and work arrays), and refuses any other N, or arrays too short for
// it, by doing nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A complex value of two 1.15 fractional words (value = word / 32768), real part first.
struct Complex16 {
  std::int16_t re;
  std::int16_t im;
};
static_assert(sizeof(Complex16) == 4);

// A complex value of two single-precision floats, real part first.
struct Complex32 {
  float re;
  float im;
};
static_assert(sizeof(Complex32) == 8);

inline constexpr int FFT_MAX_POINTS = 256;

using Complex16Table = std::array<Complex16, FFT_MAX_POINTS>;
using Complex32Table = std::array<Complex32, FFT_MAX_POINTS>;

extern Complex16Table twiddle16;
// After start-up: entries 0..63 the 64-point twiddles, 64..127 the 128-point
// twiddles of those indices, 128..255 zero.
extern Complex32Table twiddle32;

// Entry k = (cos 2*pi*k/N, sin 2*pi*k/N) as the float dump prints it: rounded
// to six decimals, then to single precision.
extern const std::array<Complex32, 64> twiddle_64f;
extern const std::array<Complex32, 128> twiddle_128f;
extern const std::array<Complex32, 256> twiddle_256f;

// The arrays calc_fft32 transforms in.
extern Complex32Table c32_input;
extern Complex32Table c32_output;

// Whether N is a power of two from 2 to 256.
bool IsFftSize(int N);

// Where the twiddle dumps go: called with the file name and the whole text of
// each dump. The program sets a writer at start-up; without one no file is
// written. A writer that fails must simply return.
using TwiddleDumpWriter = void (*)(std::string_view fileName, std::string_view text);
void SetTwiddleDumpWriter(TwiddleDumpWriter writer);

// The dump texts: N/4 lines of four entries, each entry its real then its
// imaginary part, every value followed by a comma, two blanks between the two
// values of an entry, a tab after an entry and a line feed after the fourth.
// Values: hexadecimal "0x%04X" of the 16-bit pattern, decimal "%6d", float "%10.6f".
std::string TwiddleDumpHex16(std::span<const Complex16> table, int N);
std::string TwiddleDumpDec16(std::span<const Complex16> table, int N);
std::string TwiddleDumpFloat(std::span<const Complex32> table, int N);

// table[i] = e^{+i*2*pi*i/N} in 1.15 (rounded, held to -32768..32767), for
// i = 0..N-1; dumps to "twiddle_frac16x_256.h" and "twiddle_frac16s_256.h"
// whatever N is.
void calc_twiddle_16(std::span<Complex16> table, std::int16_t N);
// table[i] = e^{+i*2*pi*i/N} in single precision, for i = 0..N-1; dumps to
// "twiddle_float_<N>.h" for N = 256, 128 and 64 only.
void calc_twiddle_32(std::span<Complex32> table, std::int16_t N);

// In-place radix-2 FFT, sign +i, unscaled: x ends holding
// sum_m x[m] * e^{+i*2*pi*k*m/N}, and so does the work array y. w needs N/2
// twiddles. The 16-bit path wraps like 32-bit two's-complement hardware and
// truncates each butterfly to 1.15; inputs must be small enough not to overflow.
// 0, or -1 when N or the array sizes are refused.
int cfft_16(std::span<Complex16> x, std::span<Complex16> y, std::span<const Complex16> w, int N);
int cfft_32(std::span<Complex32> x, std::span<Complex32> y, std::span<const Complex32> w, int N);

// N/2 magnitudes of the samples in intensity units: out[0] the mean, out[k]
// the amplitude of line k. Always uses the 256-point twiddles, so it is the
// N-point spectrum only for N = 256.
void calc_fft32(std::span<const std::int16_t> in, std::span<std::uint16_t> out, std::int16_t N);
