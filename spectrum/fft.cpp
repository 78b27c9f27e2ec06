// The fixed-point and single-precision FFT routines and their twiddle tables.

#include "spectrum/fft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

Complex16Table twiddle16{};
Complex32Table twiddle32{};
// Work arrays shared by all calls of calc_fft32, which overwrites them, so calls on different
// threads must not overlap.
Complex32Table c32_input{};
Complex32Table c32_output{};

namespace {

// Constant-initialised, so it is already null when the static tables further down are built
// through calc_twiddle_32.
TwiddleDumpWriter dumpWriter = nullptr;

void Dump(std::string_view fileName, std::string_view text) {
  if (dumpWriter != nullptr) dumpWriter(fileName, text);
}

// One number in a printf format.
template <typename T>
std::string DumpValue(const char* format, T value) {
  // The largest float printed with six decimals takes 47 characters including its sign, which just
  // fits with the terminating zero.
  std::array<char, 48> buf{};
  const int n = std::snprintf(buf.data(), buf.size(), format, value);
  return n < 0 ? std::string() : std::string(buf.data());
}

// The common layout of all dumps: N/4 lines of four entries.
template <typename Entry, typename Format>
std::string DumpText(std::span<const Entry> table, int N, Format format) {
  std::string text;
  // A refused size or a short table yields an empty text. N = 2 passes the check but also yields
  // none, since N / 4 is then 0 lines.
  if (!IsFftSize(N) || table.size() < static_cast<std::size_t>(N)) return text;
  const std::size_t lines = static_cast<std::size_t>(N) / 4;
  for (std::size_t j = 0; j < lines; ++j) {
    for (std::size_t e = 0; e < 4; ++e) {
      const Entry& v = table[4 * j + e];
      text += format(v.re);
      text += ",  ";
      text += format(v.im);
      text += e < 3 ? ",\t" : ",\n";
    }
  }
  return text;
}

// Bits of an index below N.
int Log2(int N) {
  int bits = 0;
  for (int n = N; n > 1; n /= 2) ++bits;
  return bits;
}

// Shifts the low bits of i out one by one and into r from the right, so the first bit taken ends
// highest: i = 3 (011) with 3 bits gives 110, which is 6.
std::size_t Reverse(std::size_t i, int bits) {
  std::size_t r = 0;
  for (int b = 0; b < bits; ++b) {
    r = (r << 1) | (i & 1U);
    i >>= 1;
  }
  return r;
}

// Transform indexes its spans unchecked, so both FFTs must pass this test first. Half of N
// twiddles suffice because the other half of the circle is reached by the subtraction in the
// butterfly.
bool Fits(std::size_t x, std::size_t y, std::size_t w, int N) {
  const auto n = static_cast<std::size_t>(N);
  return IsFftSize(N) && x >= n && y >= n && w >= n / 2;
}

// The radix-2 decimation in time shared by both number formats; Butterfly
// computes (p + w*q, p - w*q).
template <typename C, typename Butterfly>
void Transform(std::span<C> x, std::span<C> y, std::span<const C> w, int N, Butterfly butterfly) {
  const auto n = static_cast<std::size_t>(N);
  const int bits = Log2(N);
  // Bit-reversed input order lets the stages below work on adjacent blocks and leave the result in
  // natural order. The reordering goes through y, so x and y must not overlap.
  for (std::size_t i = 0; i < n; ++i) y[Reverse(i, bits)] = x[i];
  for (std::size_t i = 0; i < n; ++i) x[i] = y[i];
  // Each pass merges pairs of transforms of length a / 2 into transforms of length a, starting
  // with pairs of single values and ending at n.
  for (std::size_t a = 1; a < n;) {
    a *= 2;
    const std::size_t groups = n / a;
    for (std::size_t g = 0; g < groups; ++g) {
      std::size_t k = 0;
      for (std::size_t j = 0; j < a / 2; ++j) {
        const std::size_t top = a * g + j;
        const std::size_t bottom = top + a / 2;
        // Results go to y, not back to x, because the butterflies still read their inputs after
        // writing the first output.
        butterfly(x[top], x[bottom], w[k], y[top], y[bottom]);
        // Steps through the twiddle table by the number of groups: for n = 8 and a = 4 there are
        // two groups, so k takes 0 and 2. The modulo only brings k back to 0 after the last step.
        k = (k + groups) % (n / 2);
      }
    }
    // Copying back after every stage gives the next one its input, and after the last stage leaves
    // the result in both arrays.
    for (std::size_t i = 0; i < n; ++i) x[i] = y[i];
  }
}

// Two's-complement wrap to 16 bits (defined for every value since C++20).
std::int16_t Wrap16(std::int32_t v) {
  return static_cast<std::int16_t>(v);
}

// (p << 16) + 2*(a*b) +- 2*(c*d) in 32 bits that wrap, then an arithmetic
// shift back to 1.15: the accumulation of a 16-bit signal processor. Done in
// unsigned arithmetic, where wrapping is defined.
std::int16_t MacTo16(std::int16_t p, std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                     bool add) {
  const auto product = [](std::int16_t u, std::int16_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(u) * static_cast<std::int32_t>(v));
  };
  // The doubling of the products aligns their 30 fraction bits with p shifted by 16. With p =
  // 1000, a = 16384 (one half), b = 2000 and c = 0, both terms are 65536000 and the result is
  // 2000.
  std::uint32_t acc = static_cast<std::uint32_t>(static_cast<std::int32_t>(p)) << 16;
  acc += 2U * product(a, b);
  if (add) {
    acc += 2U * product(c, d);
  } else {
    acc -= 2U * product(c, d);
  }
  // The arithmetic shift rounds toward minus infinity, so a tiny negative remainder becomes -1,
  // not 0.
  return static_cast<std::int16_t>(static_cast<std::int32_t>(acc) >> 16);
}

template <std::size_t N>
std::array<Complex32, N> SixDecimalTwiddles() {
  // The float dump's text read back: exactly what compiling the dump gives.
  std::array<Complex32, N> table{};
  std::array<Complex32, N> exact{};
  calc_twiddle_32(exact, static_cast<std::int16_t>(N));
  for (std::size_t k = 0; k < N; ++k) {
    // The temporary string lives until the end of the full expression, so its c_str is still valid
    // while strtof reads it.
    table[k].re = std::strtof(DumpValue("%.6f", static_cast<double>(exact[k].re)).c_str(), nullptr);
    table[k].im = std::strtof(DumpValue("%.6f", static_cast<double>(exact[k].im)).c_str(), nullptr);
  }
  return table;
}

}  // namespace

// Built before the program's first call of SetTwiddleDumpWriter, so they dump nothing.
const std::array<Complex32, 64> twiddle_64f = SixDecimalTwiddles<64>();
// Filled by dynamic initialisation: a static object in another source file that reads these tables
// while being constructed may still find zeros.
const std::array<Complex32, 128> twiddle_128f = SixDecimalTwiddles<128>();
const std::array<Complex32, 256> twiddle_256f = SixDecimalTwiddles<256>();

bool IsFftSize(int N) {
  // Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 is 0, but 96 & 95 is 64.
  // The lower bound, tested first, rejects zero and negative sizes.
  return N >= 2 && N <= FFT_MAX_POINTS && (N & (N - 1)) == 0;
}

void SetTwiddleDumpWriter(TwiddleDumpWriter writer) {
  dumpWriter = writer;
}

std::string TwiddleDumpHex16(std::span<const Complex16> table, int N) {
  return DumpText(table, N, [](std::int16_t v) {
    // Going through uint16_t keeps negative values at four digits: -1 prints as 0xFFFF instead of
    // 0xFFFFFFFF.
    return DumpValue("0x%04X", static_cast<unsigned>(static_cast<std::uint16_t>(v)));
  });
}

std::string TwiddleDumpDec16(std::span<const Complex16> table, int N) {
  return DumpText(table, N, [](std::int16_t v) { return DumpValue("%6d", static_cast<int>(v)); });
}

std::string TwiddleDumpFloat(std::span<const Complex32> table, int N) {
  return DumpText(table, N, [](float v) { return DumpValue("%10.6f", static_cast<double>(v)); });
}

void calc_twiddle_16(std::span<Complex16> table, std::int16_t N) {
  if (!IsFftSize(N) || table.size() < static_cast<std::size_t>(N)) return;
  const auto toFrac = [](double v) {
    const double r = std::round(v * 32768.0);
    // The value 1.0 does not exist in 1.15, so cos 0 = 32768 is held to 32767, while -1.0 fits
    // exactly as -32768.
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
  };
  for (int i = 0; i < N; ++i) {
    const double angle = (2.0 * std::numbers::pi / N) * i;
    table[static_cast<std::size_t>(i)] = {toFrac(std::cos(angle)), toFrac(std::sin(angle))};
  }
  const std::span<const Complex16> filled = table;
  Dump("twiddle_frac16x_256.h", TwiddleDumpHex16(filled, N));
  Dump("twiddle_frac16s_256.h", TwiddleDumpDec16(filled, N));
}

void calc_twiddle_32(std::span<Complex32> table, std::int16_t N) {
  if (!IsFftSize(N) || table.size() < static_cast<std::size_t>(N)) return;
  for (int i = 0; i < N; ++i) {
    const double angle = std::numbers::pi * (2.0 * i) / N;
    table[static_cast<std::size_t>(i)] = {static_cast<float>(std::cos(angle)),
                                          static_cast<float>(std::sin(angle))};
  }
  // Other valid sizes still fill the table but dump nothing.
  if (N == 256 || N == 128 || N == 64) {
    Dump("twiddle_float_" + std::to_string(N) + ".h", TwiddleDumpFloat(table, N));
  }
}

int cfft_16(std::span<Complex16> x, std::span<Complex16> y, std::span<const Complex16> w, int N) {
  if (!Fits(x.size(), y.size(), w.size(), N)) return -1;
  Transform(
      x, y, w, N,
      [](const Complex16& p, const Complex16& q, const Complex16& t, Complex16& a, Complex16& b) {
        // Nothing scales the stages down, so values can grow by up to N. With the table of
        // calc_twiddle_16, a constant 127 over 256 points reaches 32257 in bin 0, close to the
        // 1.15 limit.
        a.re = MacTo16(p.re, t.re, q.re, t.im, q.im, false);
        a.im = MacTo16(p.im, t.im, q.re, t.re, q.im, true);
        // Since a = p + w*q, 2p - a equals p - w*q without a second multiplication, and the
        // truncation error of a enters b with the opposite sign.
        b.re = Wrap16(2 * static_cast<std::int32_t>(p.re) - a.re);
        b.im = Wrap16(2 * static_cast<std::int32_t>(p.im) - a.im);
      });
  return 0;
}

int cfft_32(std::span<Complex32> x, std::span<Complex32> y, std::span<const Complex32> w, int N) {
  if (!Fits(x.size(), y.size(), w.size(), N)) return -1;
  Transform(
      x, y, w, N,
      [](const Complex32& p, const Complex32& q, const Complex32& t, Complex32& a, Complex32& b) {
        // Each intermediate rounded to single precision, in this order.
        const float reProduct = t.re * q.re;
        const float reSum = p.re + reProduct;
        const float reCross = t.im * q.im;
        const float imProduct = t.im * q.re;
        const float imSum = p.im + imProduct;
        const float imCross = t.re * q.im;
        const Complex32 sum{reSum - reCross, imSum + imCross};
        const float pre2 = 2.0F * p.re;
        const float pim2 = 2.0F * p.im;
        // Formed from the already rounded sum, so it may differ in the last bits from a directly
        // computed p - w*q.
        b = {pre2 - sum.re, pim2 - sum.im};
        a = sum;
      });
  return 0;
}

void calc_fft32(std::span<const std::int16_t> in, std::span<std::uint16_t> out, std::int16_t N) {
  const auto n = static_cast<std::size_t>(N);
  if (!IsFftSize(N) || in.size() < n || out.size() < n / 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    // Dividing by 4096, a power of two, is exact in float for every 16-bit sample; the scale below
    // multiplies it back.
    c32_input[i] = {static_cast<float>(in[i] / 4096.0), 0.0F};
    c32_output[i] = {0.0F, 0.0F};
  }
  cfft_32(c32_input, c32_output, twiddle_256f, N);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double re = c32_input[k].re;
    const double im = c32_input[k].im;
    const auto magnitude = static_cast<float>(std::sqrt(re * re + im * im));
    // A real signal splits line k evenly between bins k and N - k, hence the factor 2, while the
    // mean sits in bin 0 alone. A constant 1000 with N = 256 sums to 62.5, and 4096 * 62.5 / 256
    // gives 1000 again.
    const double scale = k == 0 ? 4096.0 : 2.0 * 4096.0;
    // Truncation toward zero, then the low 16 bits, as the word it is stored in.
    const auto whole = static_cast<std::int64_t>(std::trunc(scale * magnitude / N));
    out[k] = static_cast<std::uint16_t>(whole);
  }
}
