// The 16-bit and float FFTs and the float magnitude spectrum, against exact
// cases and against FFTW.

#include <fftw3.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/fft.h"

namespace {

using Cx = std::complex<double>;

// The unnormalised transform with e^{+i}: FFTW's backward direction.
std::vector<Cx> FftwBackward(const std::vector<Cx>& in) {
  const int n = static_cast<int>(in.size());
  std::vector<Cx> data = in;
  std::vector<Cx> out(in.size());
  fftw_plan plan =
      fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(data.data()),
                       reinterpret_cast<fftw_complex*>(out.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

Complex16Table Twiddles16(int n) {
  Complex16Table w{};
  calc_twiddle_16(w, static_cast<std::int16_t>(n));
  return w;
}

// Worst-case error of cfft_16 against the exact transform, in input units
// (LSB of 1.15), for inputs of complex magnitude at most inputMax.
//   Twiddles: each part is the nearest 1.15 value, except cos 0 = 1.0, which
//   becomes 32767/32768; so |w16 - w| <= delta = sqrt(2) * 2^-15, |w16| <= 1 + delta.
//   A butterfly forms p + w16*q exactly in 1.31 and cuts it to 1.15 with a
//   floor, an error in (-1, 0] per part: |t| < sqrt(2). B = 2p - A carries the
//   same error with the other sign. So with M the largest error and Q the
//   largest magnitude of the values entering a stage:
//     M' = (2 + delta) * M + delta * Q + sqrt(2),  Q' = (2 + delta) * Q + sqrt(2),
//   from M = 0 and Q = inputMax, one step per stage (log2 N stages).
double Cfft16ErrorBound(int n, double inputMax) {
  const double delta = std::sqrt(2.0) / 32768.0;
  double m = 0.0;
  double q = inputMax;
  for (int a = 1; a < n; a *= 2) {
    m = (2.0 + delta) * m + delta * q + std::sqrt(2.0);
    q = (2.0 + delta) * q + std::sqrt(2.0);
  }
  return m;
}

// Worst-case error of cfft_32 with the six-decimal twiddles against the exact
// transform, for inputs of complex magnitude at most inputMax.
//   Twiddles: six decimals (0.5e-6 per part) then single precision (2^-24 of at
//   most 1): |w - exact| <= delta = sqrt(2) * (0.5e-6 + 2^-24).
//   Rounding: every part of A and B passes at most four roundings of values no
//   larger than |p| + |w||q| + |p| <= 3Q, each off by at most 2^-24 of it; so a
//   butterfly adds at most rho * Q with rho = sqrt(2) * 4 * 3 * 2^-24.
//     M' = (2 + delta) * M + (delta + rho) * Q,  Q' = (2 + delta) * Q.
double Cfft32ErrorBound(int n, double inputMax) {
  const double u = std::ldexp(1.0, -24);
  const double delta = std::sqrt(2.0) * (0.5e-6 + u);
  const double rho = std::sqrt(2.0) * 12.0 * u;
  double m = 0.0;
  double q = inputMax;
  for (int a = 1; a < n; a *= 2) {
    m = (2.0 + delta) * m + (delta + rho) * q;
    q = (2.0 + delta) * q;
  }
  return m;
}

std::span<const Complex32> SixDecimalTwiddles(int n) {
  if (n == 64) return twiddle_64f;
  if (n == 128) return twiddle_128f;
  return twiddle_256f;
}

TEST(Cfft16Test, ButterfliesWrapShiftArithmeticallyAndTruncate) {
  // N = 2 is one butterfly with w[0] = (32767, 0); the results below were
  // worked out by hand from the 32-bit wrapping accumulation.
  const struct {
    const char* what;
    std::array<Complex16, 2> in;
    std::array<Complex16, 2> out;
  } cases[] = {
      {"cos 0 is just under 1: the sum falls short", {{{100, 0}, {100, 0}}}, {{{199, 0}, {1, 0}}}},
      {"the shift rounds toward minus infinity", {{{-100, 0}, {-100, 0}}}, {{{-200, 0}, {0, 0}}}},
      {"the 32-bit accumulator wraps", {{{32767, 0}, {32767, 0}}}, {{{-3, 0}, {1, 0}}}},
      {"B = 2p - A wraps to 16 bits", {{{-32768, 0}, {100, 0}}}, {{{-32669, 0}, {32669, 0}}}},
      {"imaginary parts", {{{0, 50}, {0, -20}}}, {{{0, 30}, {0, 70}}}},
      {"full-scale negative q", {{{0, 0}, {0, -32768}}}, {{{0, -32767}, {0, 32767}}}},
  };
  const Complex16Table w = Twiddles16(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<Complex16, 2> x = c.in;
    std::array<Complex16, 2> y{};
    ASSERT_EQ(cfft_16(x, y, w, 2), 0);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(x[k].re, c.out[k].re) << k;
      EXPECT_EQ(x[k].im, c.out[k].im) << k;
      EXPECT_EQ(y[k].re, c.out[k].re) << k;
      EXPECT_EQ(y[k].im, c.out[k].im) << k;
    }
  }
}

TEST(Cfft16Test, WholeTransformsOfSmallSizes) {
  const struct {
    const char* what;
    std::vector<Complex16> in;
    std::vector<Complex16> out;
  } cases[] = {
      {"impulse at 0: every bin exact",
       {{1000, -500}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
       std::vector<Complex16>(8, Complex16{1000, -500})},
      {"impulse at 1 turns by +i per bin, cut by the 32767 of cos 0",
       {{0, 0}, {100, 0}, {0, 0}, {0, 0}},
       {{99, 0}, {0, 99}, {-99, 0}, {0, -99}}},
      {"constant: the floor costs bin 0 one step per butterfly",
       std::vector<Complex16>(8, Complex16{10, 0}),
       {{73, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.in.size());
    std::vector<Complex16> x = c.in;
    std::vector<Complex16> y(c.in.size());
    ASSERT_EQ(cfft_16(x, y, Twiddles16(n), n), 0);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(x[k].re, c.out[k].re) << k;
      EXPECT_EQ(x[k].im, c.out[k].im) << k;
    }
  }
}

TEST(Cfft16Test, RandomInputsMatchFftwWithinTheTruncationBound) {
  std::mt19937 random(16);
  for (const int n : {2, 8, 64, 256}) {
    // Small enough that no stage overflows: |X| <= N * sqrt(2) * 64 < 32768.
    const int amplitude = 64 * 256 / n;
    std::uniform_int_distribution<int> sample(-amplitude, amplitude);
    const double bound = Cfft16ErrorBound(n, amplitude * std::sqrt(2.0));
    SCOPED_TRACE(testing::Message() << "N " << n << ", bound " << bound);
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<Complex16> x(static_cast<std::size_t>(n));
      std::vector<Cx> exact(x.size());
      for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = {static_cast<std::int16_t>(sample(random)),
                static_cast<std::int16_t>(sample(random))};
        exact[i] = {static_cast<double>(x[i].re), static_cast<double>(x[i].im)};
      }
      std::vector<Complex16> y(x.size());
      ASSERT_EQ(cfft_16(x, y, Twiddles16(n), n), 0);
      const std::vector<Cx> reference = FftwBackward(exact);
      for (std::size_t k = 0; k < x.size(); ++k) {
        EXPECT_LE(std::abs(Cx(x[k].re, x[k].im) - reference[k]), bound) << k;
      }
    }
  }
  // The bound for 256 points, written out: about (2^8 - 1) * sqrt(2) LSB.
  EXPECT_NEAR(Cfft16ErrorBound(256, 64 * std::sqrt(2.0)), 364.7, 0.5);
}

TEST(Cfft32Test, ImpulseAndConstant) {
  for (const int n : {64, 128, 256}) {
    SCOPED_TRACE(n);
    Complex32Table x{};
    Complex32Table y{};
    x[0] = {1.0F, 0.0F};
    ASSERT_EQ(cfft_32(x, y, SixDecimalTwiddles(n), n), 0);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(x[k].re, 1.0F) << k;
      EXPECT_EQ(x[k].im, 0.0F) << k;
    }
    for (int i = 0; i < n; ++i) x[i] = {1.0F, 0.0F};
    ASSERT_EQ(cfft_32(x, y, SixDecimalTwiddles(n), n), 0);
    EXPECT_EQ(x[0].re, static_cast<float>(n));
    EXPECT_EQ(x[0].im, 0.0F);
    const double bound = Cfft32ErrorBound(n, 1.0);
    for (int k = 1; k < n; ++k) EXPECT_LE(std::hypot(x[k].re, x[k].im), bound) << k;
  }
}

TEST(Cfft32Test, RandomInputsMatchFftwWithinTheTwiddlesError) {
  std::mt19937 random(32);
  std::uniform_real_distribution<float> sample(-1.0F, 1.0F);
  for (const int n : {64, 128, 256}) {
    const double bound = Cfft32ErrorBound(n, std::sqrt(2.0));
    SCOPED_TRACE(testing::Message() << "N " << n << ", bound " << bound);
    for (int trial = 0; trial < 20; ++trial) {
      Complex32Table x{};
      std::vector<Cx> exact(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        x[i] = {sample(random), sample(random)};
        exact[i] = {x[i].re, x[i].im};
      }
      Complex32Table y{};
      ASSERT_EQ(cfft_32(x, y, SixDecimalTwiddles(n), n), 0);
      const std::vector<Cx> reference = FftwBackward(exact);
      for (int k = 0; k < n; ++k) {
        EXPECT_LE(std::abs(Cx(x[k].re, x[k].im) - reference[k]), bound) << k;
        EXPECT_EQ(y[k].re, x[k].re) << k;
        EXPECT_EQ(y[k].im, x[k].im) << k;
      }
    }
  }
  // For 256 points: about 8 * 128 * (0.8e-6 + 1e-6) * sqrt(2).
  EXPECT_LT(Cfft32ErrorBound(256, std::sqrt(2.0)), 3e-3);
}

TEST(Cfft32Test, SizesAndArraysThatDoNotFitAreRefused) {
  for (const int n : {-8, 0, 1, 3, 12, 255, 257, 512, 1024}) {
    SCOPED_TRACE(n);
    Complex32Table x{};
    x.fill({5.0F, 5.0F});
    Complex32Table y{};
    Complex16Table x16{};
    x16.fill({5, 5});
    Complex16Table y16{};
    EXPECT_EQ(cfft_32(x, y, twiddle_256f, n), -1);
    EXPECT_EQ(cfft_16(x16, y16, Twiddles16(256), n), -1);
    for (std::size_t k = 0; k < 256; ++k) {
      EXPECT_EQ(x[k].re, 5.0F);
      EXPECT_EQ(x16[k].re, 5);
    }
  }
  std::array<Complex32, 64> shortX{};
  Complex32Table y{};
  EXPECT_EQ(cfft_32(shortX, y, twiddle_256f, 128), -1);
  std::array<Complex32, 63> shortW{};
  Complex32Table x{};
  EXPECT_EQ(cfft_32(x, y, shortW, 128), -1);
  EXPECT_EQ(cfft_32(x, y, std::span(twiddle_128f).first(64), 128), 0);
}

TEST(CalcFft32Test, MeanAndLineAmplitudeOfACosine) {
  std::array<std::int16_t, 256> in{};
  for (int m = 0; m < 256; ++m) {
    in[m] = static_cast<std::int16_t>(
        std::lround(2048.0 + 1000.0 * std::cos(2.0 * std::numbers::pi * 8 * m / 256)));
  }
  std::array<std::uint16_t, 128> out{};
  out.fill(0xBEEF);
  calc_fft32(in, out, 256);
  EXPECT_EQ(out[0], 2048);
  EXPECT_NEAR(out[8], 1000, 1);
  for (std::size_t k = 1; k < out.size(); ++k) {
    if (k != 8) {
      EXPECT_LE(out[k], 1) << k;
    }
  }
  // The arrays it works in hold the transform of the scaled input.
  EXPECT_NEAR(c32_input[0].re, 2048.0 * 256 / 4096, 1e-3);

  std::array<std::uint16_t, 128> untouched{};
  untouched.fill(0xBEEF);
  calc_fft32(in, untouched, 100);
  calc_fft32(std::span(in).first(128), untouched, 256);
  for (const std::uint16_t v : untouched) EXPECT_EQ(v, 0xBEEF);
}

}  // namespace
