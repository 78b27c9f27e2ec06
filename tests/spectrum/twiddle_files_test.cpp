// Start-up's twiddle tables and the dump files it leaves in the working directory.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/spectrum_steps.h"
#include "spectrum/fft.h"

namespace fs = std::filesystem;

namespace {

// A fresh working directory for each test, the old one back afterwards.
class TwiddleFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ =
        fs::temp_directory_path() / ("twiddle-files-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    twiddle32.fill({9.0F, 9.0F});
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
    SetTwiddleDumpWriter(nullptr);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The file's text, built here: N/4 lines of "%10.6f,  %10.6f," entries
  // separated by tabs, each line ending in a line feed.
  static std::string ExpectedFile(int n) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(6);
    for (int k = 0; k < n; ++k) {
      const double angle = std::numbers::pi * (2.0 * k) / n;
      out << std::setw(10) << static_cast<double>(static_cast<float>(std::cos(angle))) << ",  "
          << std::setw(10) << static_cast<double>(static_cast<float>(std::sin(angle))) << ","
          << (k % 4 == 3 ? "\n" : "\t");
    }
    return out.str();
  }

  // After start-up: 64-point twiddles, then 128-point ones from index 64, the rest zero.
  static void ExpectStartTable() {
    for (int k = 0; k < 256; ++k) {
      const int n = k < 64 ? 64 : 128;
      const double angle = std::numbers::pi * (2.0 * k) / n;
      const Complex32 expected = k < 128 ? Complex32{static_cast<float>(std::cos(angle)),
                                                     static_cast<float>(std::sin(angle))}
                                         : Complex32{0.0F, 0.0F};
      ASSERT_EQ(twiddle32[k].re, expected.re) << k;
      ASSERT_EQ(twiddle32[k].im, expected.im) << k;
    }
  }

  // Start-up's step, which must come back at once whatever the directory does.
  static void RunStep() {
    const auto start = std::chrono::steady_clock::now();
    CalcTwiddleTables();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }

  fs::path previous_;
  fs::path dir_;
};

TEST_F(TwiddleFilesTest, WritesBothFilesByteForByte) {
  twiddle32.fill({0.0F, 0.0F});
  RunStep();
  ExpectStartTable();
  EXPECT_EQ(Read("twiddle_float_128.h"), ExpectedFile(128));
  EXPECT_EQ(Read("twiddle_float_64.h"), ExpectedFile(64));
  // Only the two files, no temporary leftovers.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(TwiddleFilesTest, ReplacesOldFiles) {
  { std::ofstream("twiddle_float_64.h") << "stale text that is longer than nothing\n"; }
  twiddle32.fill({0.0F, 0.0F});
  RunStep();
  EXPECT_EQ(Read("twiddle_float_64.h"), ExpectedFile(64));
}

// A directory that refuses the files, in the ways that do not depend on who
// runs the test: names taken by a folder or a pipe (opening a pipe would block
// start-up), and a working directory that is gone.
TEST_F(TwiddleFilesTest, RefusingDirectoriesDoNotHoldUpStartUp) {
  const struct {
    const char* what;
    void (*prepare)(const fs::path& dir);
  } cases[] = {
      {"names taken by folders",
       [](const fs::path&) {
         fs::create_directory("twiddle_float_128.h");
         fs::create_directory("twiddle_float_64.h");
       }},
      {"names taken by pipes",
       [](const fs::path&) {
         ASSERT_EQ(::mkfifo("twiddle_float_128.h", 0644), 0);
         ASSERT_EQ(::mkfifo("twiddle_float_64.h", 0644), 0);
       }},
      {"working directory removed", [](const fs::path& dir) { fs::remove_all(dir); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(previous_);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    c.prepare(dir_);
    twiddle32.fill({0.0F, 0.0F});
    RunStep();
    ExpectStartTable();
    if (fs::exists(dir_)) {
      EXPECT_FALSE(fs::is_regular_file("twiddle_float_128.h"));
      EXPECT_FALSE(fs::is_regular_file("twiddle_float_64.h"));
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    }
  }
}

}  // namespace
