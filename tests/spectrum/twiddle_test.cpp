// Twiddle tables and their dump texts.

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/fft.h"

namespace {

// File name and text of each dump, in the order they were written. CaptureDump has no parameter
// for a target, so the tests read its results from this shared list.
std::vector<std::pair<std::string, std::string>> dumps;

void CaptureDump(std::string_view fileName, std::string_view text) {
  // The views do not own their characters, so the texts are copied to stay valid after the call
  // returns.
  dumps.emplace_back(std::string(fileName), std::string(text));
}

// Puts CaptureDump in place as the dump writer for the length of one test, so that dumps can be
// compared as strings.
class TwiddleTest : public testing::Test {
 protected:
  void SetUp() override {
    dumps.clear();
    SetTwiddleDumpWriter(CaptureDump);
  }
  // The writer is set for the whole process, so without this step it would still be in place for
  // tests outside this fixture.
  void TearDown() override { SetTwiddleDumpWriter(nullptr); }
};

// The dump layout, built here with streams: N/4 lines of four entries,
// "re,  im," per entry, a tab between entries, a line feed after the fourth.
template <typename Entry, typename Put>
std::string ExpectedDump(const Entry* table, int N, Put put) {
  std::ostringstream out;
  // Only full groups of four are printed: N = 64 gives 16 lines, and an N below 4 gives an empty
  // text.
  for (int j = 0; j < N / 4; ++j) {
    for (int e = 0; e < 4; ++e) {
      const Entry& v = table[4 * j + e];
      put(out, v.re);
      out << ",  ";
      put(out, v.im);
      out << (e < 3 ? ",\t" : ",\n");
    }
  }
  return out.str();
}

// The width applies to the next output only and is therefore set on each call. 1.0 becomes
// "1.000000" with two spaces in front.
void PutFloat(std::ostream& out, float v) {
  out << std::fixed << std::setprecision(6) << std::setw(10) << static_cast<double>(v);
}
// The cast keeps the bit pattern, so -32768 prints as 0x8000. Base and fill character stay set on
// a stream, so both are put back before the separators and the next value are written.
void PutHex(std::ostream& out, std::int16_t v) {
  out << "0x" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
      << static_cast<std::uint16_t>(v) << std::dec << std::setfill(' ');
}
void PutDec(std::ostream& out, std::int16_t v) {
  out << std::setw(6) << v;
}

// The table scales the circle by 32768, so +1.0 would be 32768, one more than 16 bits can hold,
// and is stored as 32767, while -1.0 fits exactly as -32768.
TEST_F(TwiddleTest, Fixed16TableIsTheRoundedCircleHeldBelowOne) {
  Complex16Table table{};
  calc_twiddle_16(table, 256);
  // The quarter turns of a 256-point circle, where one part is 0 and the other is at its limit.
  const std::vector<std::pair<int, Complex16>> marks = {
      {0, {32767, 0}}, {64, {0, 32767}}, {128, {-32768, 0}}, {192, {0, -32768}}};
  for (const auto& [k, v] : marks) {
    EXPECT_EQ(table[k].re, v.re) << k;
    EXPECT_EQ(table[k].im, v.im) << k;
  }
  // Nearest 1.15 value everywhere; only +1.0, which 1.15 cannot hold, is a full step off.
  for (int k = 0; k < 256; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / 256;
    const double re = std::cos(angle) * 32768.0;
    const double im = std::sin(angle) * 32768.0;
    // Rounding to nearest is off by at most 0.5. The wider bound of 1.0 applies just where the
    // exact value is 32768.
    EXPECT_LE(std::abs(table[k].re - re), re > 32767.0 ? 1.0 : 0.5) << k;
    EXPECT_LE(std::abs(table[k].im - im), im > 32767.0 ? 1.0 : 0.5) << k;
  }
}

// The names stay the same for N = 64, and only the number of printed entries follows N. The
// hexadecimal text comes before the decimal one.
TEST_F(TwiddleTest, Fixed16DumpsGoToTheTwo256NamesWhateverN) {
  for (const int n : {256, 64}) {
    dumps.clear();
    Complex16Table table{};
    calc_twiddle_16(table, static_cast<std::int16_t>(n));
    ASSERT_EQ(dumps.size(), 2U);
    EXPECT_EQ(dumps[0].first, "twiddle_frac16x_256.h");
    EXPECT_EQ(dumps[1].first, "twiddle_frac16s_256.h");
    EXPECT_EQ(dumps[0].second, ExpectedDump(table.data(), n, PutHex));
    EXPECT_EQ(dumps[1].second, ExpectedDump(table.data(), n, PutDec));
  }
  // The list now holds the texts of the last pass, N = 64. Entry 1 there is cos = 0.995185, times
  // 32768 is 32610 or 0x7F62, and sin = 0.098017 gives 3212 or 0x0C8C.
  EXPECT_TRUE(dumps[0].second.starts_with("0x7FFF,  0x0000,\t0x7F62,  0x0C8C,\t"));
  EXPECT_TRUE(dumps[1].second.starts_with(" 32767,       0,\t 32610,    3212,\t"));
  // Entry 48 of 64 points: (0, -1.0) as 16-bit patterns.
  EXPECT_NE(dumps[0].second.find("0x0000,  0x8000,"), std::string::npos);
}

TEST_F(TwiddleTest, FloatTableAndItsDumpForEachSize) {
  const struct {
    int n;
    const char* file;  // nullptr: no dump for this size
    const char* firstLine;
  } cases[] = {
      {256, "twiddle_float_256.h",
       "  1.000000,    0.000000,\t  0.999699,    0.024541,\t  0.998795,    0.049068,\t"
       "  0.997290,    0.073565,\n"},
      {128, "twiddle_float_128.h",
       "  1.000000,    0.000000,\t  0.998795,    0.049068,\t  0.995185,    0.098017,\t"
       "  0.989177,    0.146730,\n"},
      {64, "twiddle_float_64.h",
       "  1.000000,    0.000000,\t  0.995185,    0.098017,\t  0.980785,    0.195090,\t"
       "  0.956940,    0.290285,\n"},
      {32, nullptr, nullptr},
      {2, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    dumps.clear();
    Complex32Table table{};
    calc_twiddle_32(table, static_cast<std::int16_t>(c.n));
    for (int k = 0; k < c.n; ++k) {
      // The comparison below is exact, so the order of the operations matters: another grouping
      // can round the angle differently and, rarely, change the float.
      const double angle = std::numbers::pi * (2.0 * k) / c.n;
      EXPECT_EQ(table[k].re, static_cast<float>(std::cos(angle))) << k;
      EXPECT_EQ(table[k].im, static_cast<float>(std::sin(angle))) << k;
    }
    // Only the first N entries may be written; the rest keep the zeros they started with.
    for (int k = c.n; k < 256; ++k) EXPECT_EQ(table[k].re, 0.0F) << k;
    if (c.file == nullptr) {
      EXPECT_TRUE(dumps.empty());
      // With no dump there is no element 0 for the checks below to read.
      continue;
    }
    ASSERT_EQ(dumps.size(), 1U);
    EXPECT_EQ(dumps[0].first, c.file);
    const std::string& text = dumps[0].second;
    EXPECT_EQ(text, ExpectedDump(table.data(), c.n, PutFloat));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.n / 4);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine);
  }
}

TEST_F(TwiddleTest, SixDecimalTablesHoldWhatTheDumpsPrint) {
  // Computes the table only to get its dump, then parses the text back and compares it with the
  // constant. The constants therefore equal the six-decimal values, 0.999699 for instance, and not
  // the floats nearest to the cosine.
  const auto check = [](const auto& constant, int n) {
    SCOPED_TRACE(n);
    Complex32Table table{};
    calc_twiddle_32(table, static_cast<std::int16_t>(n));
    // This relies on n being a size that is dumped. For 32 the last element would be an older
    // text, or there would be none.
    std::istringstream text(dumps.back().second);
    for (int k = 0; k < n; ++k) {
      float re = 0, im = 0;
      char comma = 0;
      // Reading with >> skips the spaces, tabs and line feeds between the entries, so only the
      // commas need a variable of their own.
      text >> re >> comma >> im >> comma;
      ASSERT_TRUE(text) << k;
      EXPECT_EQ(constant[k].re, re) << k;
      EXPECT_EQ(constant[k].im, im) << k;
    }
  };
  check(twiddle_64f, 64);
  check(twiddle_128f, 128);
  check(twiddle_256f, 256);
  EXPECT_EQ(twiddle_256f[1].re, 0.999699F);
  EXPECT_EQ(twiddle_256f[1].im, 0.024541F);
}

// No cosine or sine reaches 7.0, so the float entries would change visibly if a refused size were
// computed after all. A refused size must not produce a dump either.
TEST_F(TwiddleTest, SizesOtherThanPowersOfTwoUpTo256AreRefused) {
  for (const int n : {-256, -2, 0, 1, 3, 6, 100, 255, 257, 512}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(IsFftSize(n));
    Complex16Table t16{};
    t16.fill({7, 7});
    Complex32Table t32{};
    t32.fill({7.0F, 7.0F});
    calc_twiddle_16(t16, static_cast<std::int16_t>(n));
    calc_twiddle_32(t32, static_cast<std::int16_t>(n));
    for (std::size_t k = 0; k < 256; ++k) {
      EXPECT_EQ(t16[k].re, 7);
      EXPECT_EQ(t32[k].re, 7.0F);
    }
    EXPECT_TRUE(dumps.empty());
  }
  // A table too short for its N is refused the same way.
  std::array<Complex32, 32> shortTable{};
  // Entry 0 of any computed table is 1.0, so a 0 there shows that the call stopped before writing.
  calc_twiddle_32(shortTable, 64);
  EXPECT_EQ(shortTable[0].re, 0.0F);
  EXPECT_TRUE(dumps.empty());
  for (const int n : {2, 4, 8, 16, 32, 64, 128, 256}) EXPECT_TRUE(IsFftSize(n)) << n;
}

}  // namespace
