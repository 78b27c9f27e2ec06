// Path, file, date and time helpers.
#include <sys/stat.h>

#include <cstdint>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "ui/utility.h"
#include "ui_fixture.h"

namespace {

struct PathCase {
  const char* dir;
  const char* name;
  const char* expected;
};

TEST(MakePathname, JoinsWithExactlyOneSeparator) {
  // The inputs differ in how many separators meet at the joint. A trailing "//" and a leading "/"
  // collapse to one, the root "/" gains no second one, and an empty folder adds none, so
  // "file.ini" stays relative.
  const PathCase cases[] = {
      {"/opt/vudad", "VELMAR-Vudad.ini", "/opt/vudad/VELMAR-Vudad.ini"},
      {"/opt/vudad/", "VELMAR-Vudad.ini", "/opt/vudad/VELMAR-Vudad.ini"},
      {"/opt/vudad//", "/VELMAR-Vudad.ini", "/opt/vudad/VELMAR-Vudad.ini"},
      {"/", "etc", "/etc"},
      {"relative", "file.ini", "relative/file.ini"},
      {"", "file.ini", "file.ini"},
      {"/opt", "sub/file.ini", "/opt/sub/file.ini"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(MakePathname(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
  }
}

TEST(GetFileInfo, ExistsMissingAndError) {
  const std::string file = uitest::WriteTempFile("five.txt", "12345");
  // Starts at -1 so the checks show that a call wrote it: 5 for the file, then 0 for the missing
  // one.
  std::int64_t size = -1;
  EXPECT_EQ(GetFileInfo(file, &size), 1);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(GetFileInfo(uitest::TempDir() + "/absent.txt", &size), 0);
  EXPECT_EQ(size, 0);
  // A path that goes through a regular file counts as missing (0), not as an error.
  EXPECT_EQ(GetFileInfo(file + "/below-a-file", &size), 0);
  EXPECT_LT(GetFileInfo(uitest::TempDir() + "/" + std::string(300, 'n'), &size), 0)
      << "a name the file system cannot hold is an error, not a missing file";
  EXPECT_EQ(GetFileInfo(file, nullptr), 1);
}

TEST(DateAndTime, HaveTheirFixedShapes) {
  EXPECT_TRUE(
      std::regex_match(DateStr(), std::regex(R"((0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])-\d{4})")))
      << DateStr();
  EXPECT_TRUE(std::regex_match(TimeStr(), std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")))
      << TimeStr();
}

mode_t ModeOf(const std::string& path) {
  // Zeroed, so a failed stat reports a failure and yields mode 0.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

// Tests run as root, who may write anything: look at the mode bits.
TEST(SetFileAttrs, ReadOnlySwitchesTheWriteBits) {
  const std::string file = uitest::WriteTempFile("attrs.ini", "x");
  // Sets the mode explicitly so the umask plays no part. Group write is on here and stays off at
  // the end: 0664, 0444, then 0644.
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  EXPECT_EQ(SetFileAttrs(file, 1, -1, -1, -1), 0);
  EXPECT_EQ(ModeOf(file), 0444u);
  EXPECT_EQ(SetFileAttrs(file, -1, 1, 1, 1), 0);
  EXPECT_EQ(ModeOf(file), 0444u) << "-1 leaves it, the others mean nothing here";
  EXPECT_EQ(SetFileAttrs(file, 0, -1, -1, -1), 0);
  EXPECT_EQ(ModeOf(file), 0644u) << "writable again for the owner";
  EXPECT_LT(SetFileAttrs(uitest::TempDir() + "/absent.ini", 1, -1, -1, -1), 0);
}

TEST(Timer, NeverGoesBack) {
  const double a = Timer();
  // The strict comparison below needs the clock to advance between the readings.
  Delay(0.001);
  const double b = Timer();
  EXPECT_GE(a, 0.0);
  EXPECT_GT(b, a);
}

}  // namespace
