// Files nobody should have written still read without harm.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/ini_store.h"
#include "ini_test_support.h"

namespace {

// Reads the file, looks a few names up, and checks that the store writes a
// text that reads back to the same text.
IniText ReadHostile(const std::string& bytes) {
  TempDir dir;
  WriteFileBytes(dir.File("hostile.ini"), bytes);
  IniText store = Ini_New(0);
  // Any result from 0 up counts as read; only a negative one means failure.
  EXPECT_GE(Ini_ReadFromFile(store, dir.File("hostile.ini")), 0);
  std::int32_t number = 0;
  std::string text;
  // The names are tried as section and item at once. Their results are ignored, because random
  // bytes may or may not contain them; only the length limit is checked.
  for (const char* name : {"", "S", "A", "[", "=", "\"", "DATA"}) {
    Ini_GetInt(store, name, name, &number);
    Ini_GetStringIntoBuffer(store, name, name, &text, 64);
    EXPECT_LE(text.size(), 63u);
  }
  const std::string written = WrittenText(store);
  // The comparison starts from the written text, not from the input, since reading drops lines
  // that are neither section nor item.
  EXPECT_EQ(WrittenText(StoreFromText(written)), written);
  return store;
}

TEST(IniHostile, BinaryJunkReadsWithoutHarm) {
  // The fixed seed makes a failing round come up again with the same bytes.
  std::mt19937 random(7);
  // The length 18 takes in the literal's closing zero byte, so NUL is one of the characters drawn.
  const std::string alphabet("[]=\"\\; \t\r\naA1\xff\xef\xbb\xbf", 18);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(0, 3000)(random);
    for (int i = 0; i < length; ++i) {
      // Even rounds draw from all byte values, odd ones from the characters the format gives a
      // meaning, which reach the parser's special cases far more often.
      bytes += round % 2 == 0 ? static_cast<char>(random() & 0xff)
                              : alphabet[random() % alphabet.size()];
    }
    ReadHostile(bytes);
  }
}

// With the mark in front, the first line does not start with "[", so A stands before any section
// and is ignored.
TEST(IniHostile, ByteOrderMarkHidesOnlyTheFirstSectionLine) {
  const IniText store = ReadHostile("\xef\xbb\xbf[S]\r\nA = 1\r\n[T]\r\nB = 2\r\n");
  EXPECT_EQ(StringOf(store, "S", "A"), "<absent>");
  EXPECT_EQ(StringOf(store, "T", "B"), "2");
}

TEST(IniHostile, HugeLineIsCutAndTheNextLinesStillRead) {
  const IniText store = ReadHostile("[S]\r\nA = " + std::string(100000, 'a') + "\r\n" +
                                    std::string(100000, '[') + "\r\nB = 2\r\n");
  // "A = " takes 4 of the 1024 characters kept, which leaves 1020 of the value. The rest of the
  // line is skipped and not read as a new line.
  EXPECT_EQ(StringOf(store, "S", "A"), std::string(1024 - 4, 'a'));
  EXPECT_EQ(StringOf(store, "S", "B"), "2");
}

// In a mixed run such as "\r\r\n\n\r" the extra line ends only make empty lines, which are
// ignored.
TEST(IniHostile, CrOnlyAndLfCrLineEnds) {
  for (const std::string end : {"\r", "\n\r", "\r\r\n\n\r"}) {
    const IniText store = ReadHostile("[S]" + end + "A = 1" + end + "B = 2" + end);
    EXPECT_EQ(StringOf(store, "S", "A"), "1");
    EXPECT_EQ(StringOf(store, "S", "B"), "2");
  }
}

TEST(IniHostile, TenThousandSections) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) {
    bytes += "[S" + std::to_string(i) + "]\r\nK = " + std::to_string(i) + "\r\n";
  }
  const IniText store = ReadHostile(bytes);
  std::int32_t value = 0;
  // Finds the last section by names in other letter case, so none of the 10000 was dropped.
  EXPECT_EQ(Ini_GetInt(store, "s9999", "k", &value), 1);
  EXPECT_EQ(value, 9999);
}

}  // namespace
