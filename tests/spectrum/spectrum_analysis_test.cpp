// The PC-side spectrum and the peak and mean evaluations.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/spectrum_analysis.h"

namespace {

using Samples = std::array<std::int16_t, 256>;
using Lines = std::array<std::int16_t, SPECTRUM_LINES>;

// One term of a test signal: line is the number of whole periods in 256 samples, amplitude the
// peak deviation in sample units, phase an angle in radians.
struct Cosine {
  int line;
  double amplitude;
  double phase;
};

// Adds every term to the mean in double and rounds once at the end, so a sample is off by at most
// half a unit however many cosines there are. The mean and the amplitudes together must stay
// within 16 bits; four cosines of 500 on 2048 reach 4048 at most.
Samples Signal(double mean, const std::vector<Cosine>& cosines) {
  Samples s{};
  for (int m = 0; m < 256; ++m) {
    double v = mean;
    for (const Cosine& c : cosines) {
      v += c.amplitude * std::cos(2.0 * std::numbers::pi * c.line * m / 256 + c.phase);
    }
    s[m] = static_cast<std::int16_t>(std::lround(v));
  }
  return s;
}

TEST(CalcFftNiTest, ConstantAndSingleCosine) {
  const struct {
    const char* what;
    Samples in;
    int mean;
    int line;  // 0: none
    int amplitude;
  } cases[] = {
      {"constant", Signal(1000, {}), 1000, 0, 0},
      {"cosine on line 8", Signal(2048, {{8, 1000, 0}}), 2048, 8, 1000},
      {"negative samples: the mean is a magnitude", Signal(-300, {{3, 200, 1.0}}), 300, 3, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<std::uint16_t, 256> out{};
    // Zero is a valid result for a line, so the output starts with a pattern that no expected
    // value has. That tells an element never written from one written as 0.
    out.fill(0xBEEF);
    calc_FFT_NI(c.in, out, 256);
    EXPECT_EQ(out[0], c.mean);
    for (std::size_t k = 1; k < 128; ++k) {
      if (static_cast<int>(k) == c.line) {
        // The rounded samples can leave a line just below its true value, and truncation then
        // gives one less, for example 999 for 1000.
        EXPECT_TRUE(out[k] == c.amplitude || out[k] == c.amplitude - 1) << out[k];
      } else {
        EXPECT_EQ(out[k], 0) << k;
      }
    }
    // Only the N/2 lines are written.
    for (std::size_t k = 128; k < 256; ++k) EXPECT_EQ(out[k], 0xBEEF) << k;
  }
}

TEST(CalcFftNiTest, SumsOfCosinesGiveBackEachAmplitude) {
  // The fixed seed repeats the same trials on every run with the same standard library, so the
  // trial number in a failure message is enough to find the signal again.
  std::mt19937 random(4096);
  std::uniform_int_distribution<int> line(1, 127);
  std::uniform_int_distribution<int> amplitude(50, 500);
  std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<Cosine> cosines;
    std::vector<int> used;
    while (cosines.size() < 4) {
      const int l = line(random);
      // Two cosines on one line would merge into a single one whose amplitude depends on both
      // phases, so neither drawn amplitude could be expected back.
      if (std::find(used.begin(), used.end(), l) != used.end()) continue;
      used.push_back(l);
      cosines.push_back({l, static_cast<double>(amplitude(random)), phase(random)});
    }
    std::array<std::uint16_t, 128> out{};
    calc_FFT_NI(Signal(2048, cosines), out, 256);
    SCOPED_TRACE(trial);
    // Rounding the samples to whole numbers moves each line by far less than
    // one, truncation by less than one down.
    EXPECT_NEAR(out[0], 2048, 1.0);
    for (const Cosine& c : cosines) EXPECT_NEAR(out[c.line], c.amplitude, 1.0) << c.line;
    // The samples' rounding is all that is left elsewhere.
    for (std::size_t k = 1; k < out.size(); ++k) {
      if (std::find(used.begin(), used.end(), static_cast<int>(k)) == used.end()) {
        EXPECT_LE(out[k], 1) << k;
      }
    }
  }
}

TEST(CalcFftNiTest, SmallerSizesAndTheVideoBuffers) {
  // Each power of two has a plan of its own: 8 points, a cosine on line 2.
  std::array<std::int16_t, 8> in{};
  // Two periods in eight samples give 140, 100, 60, 100 twice over. These are whole numbers, so
  // rounding adds no error and the result can be compared without a tolerance.
  for (int m = 0; m < 8; ++m) {
    in[m] = static_cast<std::int16_t>(
        std::lround(100 + 40 * std::cos(2 * std::numbers::pi * 2 * m / 8)));
  }
  std::array<std::uint16_t, 4> out{};
  calc_FFT_NI(in, out, 8);
  EXPECT_EQ(out, (std::array<std::uint16_t, 4>{100, 0, 40, 0}));
  // The input may be longer than N: 256 samples go in with a size of 8, and the output still needs
  // only four elements.
  calc_FFT_NI(Signal(1000, {}), out, 8);  // the 256-point plan is not disturbed by it
  EXPECT_EQ(out[0], 1000);

  // The call the program has for it: from the video signal into spectrumNI.
  const Samples video = Signal(2048, {{20, 700, 0.5}});
  std::copy(video.begin(), video.end(), adbuf.begin());
  spectrumNI.fill(0);
  calc_FFT_NI(adbuf, spectrumNI, 256);
  EXPECT_EQ(spectrumNI[0], 2048);
  EXPECT_NEAR(spectrumNI[20], 700, 1);
  // Both buffers are globals that outlive this test, so they are emptied for whichever test runs
  // next.
  adbuf.fill(0);
  spectrumNI.fill(0);
}

TEST(CalcFftNiTest, SizesAndArraysThatDoNotFitAreRefused) {
  const Samples in = Signal(1000, {});
  // 512 is a power of two but above the largest size of 256; the other values are not powers of
  // two from 2 upwards. Each must leave the output as it was.
  for (const int n : {-256, 0, 1, 3, 100, 257, 512}) {
    std::array<std::uint16_t, 256> out{};
    out.fill(0xBEEF);
    calc_FFT_NI(in, out, static_cast<std::int16_t>(n));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](auto v) { return v == 0xBEEF; })) << n;
  }
  std::array<std::uint16_t, 64> shortOut{};
  calc_FFT_NI(in, shortOut, 256);
  EXPECT_EQ(shortOut[0], 0);
  std::array<std::uint16_t, 128> out{};
  // Here the output is large enough, but only 128 of the 256 samples are offered.
  calc_FFT_NI(std::span(in).first(128), out, 256);
  EXPECT_EQ(out[0], 0);
}

// Lines not listed are 0. The line numbers index the array unchecked, so they must lie below
// SPECTRUM_LINES.
Lines Spectrum(const std::vector<std::pair<int, std::int16_t>>& peaks) {
  Lines v{};
  for (const auto& [line, value] : peaks) v[line] = value;
  return v;
}

TEST(FindMaxIndexTest, SeparatedPeaks) {
  const struct {
    const char* what;
    int count;
    Lines values;
    int result;
    std::vector<int> zeroed;  // lines set to 0 by the search
  } cases[] = {
      {"lines 1 and 21 too close to the one before",
       2,
       Spectrum({{1, 900}, {20, 800}, {21, 700}, {40, 600}}),
       30,
       {1, 20, 21, 40}},
      {"count 1: the largest far enough from line 0", 1, Spectrum({{5, 10}, {9, 30}}), 9, {9}},
      {"distance 3 counts, 2 does not",
       3,
       Spectrum({{10, 90}, {13, 80}, {15, 70}, {16, 60}}),
       13,
       {10, 13, 15, 16}},
      {"no value above 0: nothing found", 3, Spectrum({{7, -5}}), 0, {}},
      {"count 0", 0, Spectrum({{50, 100}}), 0, {}},
      {"negative count", -4, Spectrum({{50, 100}}), 0, {}},
      // Fewer acceptable peaks than asked for: ends with the mean of those found.
      {"two of four", 4, Spectrum({{30, 100}, {60, 50}}), 45, {30, 60}},
      {"only peaks near line 0", 2, Spectrum({{0, 100}, {2, 50}}), 0, {0, 2}},
      // A count above five is held to five.
      {"count 9",
       9,
       Spectrum({{10, 700}, {20, 600}, {30, 500}, {40, 400}, {50, 300}, {60, 200}, {70, 100}}),
       30,
       {10, 20, 30, 40, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The search zeroes lines in the array it is given, so it works on a copy and c.values stays
    // as the reference.
    Lines values = c.values;
    EXPECT_EQ(findmaxindex(static_cast<std::int16_t>(c.count), values), c.result);
    for (std::size_t r = 0; r < values.size(); ++r) {
      // Candidates turned down for their distance are zeroed as well, while lines the search never
      // reached, such as 60 and 70 with count 9, keep their values.
      const bool zeroed = std::find(c.zeroed.begin(), c.zeroed.end(), r) != c.zeroed.end();
      EXPECT_EQ(values[r], zeroed ? 0 : c.values[r]) << r;
    }
  }
}

TEST(BubbleSortTest, MeanOfTheFiveLargest) {
  Lines ascending{};
  // The values are 0 to 127, so the five largest are 123 to 127 with a mean of 125.
  std::iota(ascending.begin(), ascending.end(), std::int16_t{0});
  Lines descending = ascending;
  std::reverse(descending.begin(), descending.end());
  Lines negative{};
  // The five largest are -2, -7 and three times -1000. Their sum of -3009 divided by 5 is -601.8,
  // which is cut to -601.
  negative.fill(-1000);
  negative[3] = -7;
  negative[77] = -2;
  Lines extremes{};
  // Five times 32767 is 163835, which a 16-bit sum could not hold.
  extremes.fill(32767);
  const struct {
    const char* what;
    Lines values;
    int result;
  } cases[] = {
      {"ascending", ascending, 125},
      {"descending", descending, 125},
      {"negative values, mean cut toward zero", negative, (-7 - 2 - 3000) / 5},
      {"no overflow of the sum", extremes, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines values = c.values;
    EXPECT_EQ(bubblesort(values), c.result);
    std::vector<std::int16_t> largest(c.values.begin(), c.values.end());
    std::sort(largest.begin(), largest.end());
    // The five largest stand ascending at the end; nothing is lost or made up.
    EXPECT_TRUE(std::equal(values.end() - 5, values.end(), largest.end() - 5));
    // Sorting both sides fully compares them as collections, whatever order the call left the
    // smaller values in.
    std::vector<std::int16_t> all(values.begin(), values.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, largest);
  }
  Lines unchanged = ascending;
  bubblesort(unchanged);
  EXPECT_EQ(unchanged, ascending);
}

}  // namespace
