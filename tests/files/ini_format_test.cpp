// What the store writes: layout, quoting, escapes, long values and names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ini_store.h"
#include "ini_test_support.h"

namespace {

// Splits written text at each CR LF and gives the lines without it. An empty line comes back as
// "", so "[S]\r\nK = 1\r\n\r\n" gives "[S]", "K = 1" and "". Text after the last CR LF is not
// returned but fails the expectation below.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "text does not end with CR LF";
  return lines;
}

// Numbers are written bare and strings always in quotes, even "5000", so the two kinds stay apart
// in the file. Blanks around a name are dropped when it is put. The last put matches the second
// item in spite of its letter case: -17 becomes 1, while the place and the first spelling stay. An
// empty line follows each section, the last one included.
TEST(IniFormat, WritesSectionsItemsInOrderWithCrLfAndEmptyLines) {
  IniText store = Ini_New(0);
  ASSERT_TRUE(store);
  EXPECT_EQ(Ini_PutInt(store, "CONNECTION", "COMM TYPE", 0), 0);
  EXPECT_EQ(Ini_PutInt(store, "CONNECTION", "RS232 PORT", -17), 0);
  EXPECT_EQ(Ini_PutString(store, "CONNECTION", "IP ADDRESS", ""), 0);
  EXPECT_EQ(Ini_PutString(store, "CONNECTION", "PORT NUMBER", "5000"), 0);
  EXPECT_EQ(Ini_PutString(store, "GENERAL INFO", "FILE TYPE:    ", "Hardware Initial File"), 0);
  EXPECT_EQ(Ini_PutInt(store, "GENERAL INFO", "  SER-NO:", -25536), 0);
  EXPECT_EQ(Ini_PutInt(store, "EMPTY ONE", "X", 1), 0);
  EXPECT_EQ(Ini_PutInt(store, "connection", "Rs232 Port", 1), 0);  // replaces in place

  EXPECT_EQ(WrittenText(store),
            "[CONNECTION]\r\n"
            "COMM TYPE = 0\r\n"
            "RS232 PORT = 1\r\n"
            "IP ADDRESS = \"\"\r\n"
            "PORT NUMBER = \"5000\"\r\n"
            "\r\n"
            "[GENERAL INFO]\r\n"
            "FILE TYPE: = \"Hardware Initial File\"\r\n"
            "SER-NO: = -25536\r\n"
            "\r\n"
            "[EMPTY ONE]\r\n"
            "X = 1\r\n"
            "\r\n");
}

// A value of 80 characters still fits on one line; from 81 on it is split and each line's name
// gets a suffix from " Line0001" up. For 1024 characters that makes twelve pieces of 80 (960) and
// one of 64.
TEST(IniFormat, LongValuesAreWrittenAsNumberedPiecesOf80AndReadBackWhole) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;  // empty: one line without a piece suffix
  };
  const std::vector<Case> cases = {
      {80, {}},
      {81, {80, 1}},
      {200, {80, 80, 40}},
      {1024, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string value;
    for (std::size_t i = 0; i < c.length; ++i) {
      // The running digits make a cut that is off by one character show up in the comparison.
      value += static_cast<char>('0' + i % 10);
    }
    IniText store = Ini_New(0);
    Ini_PutString(store, "HARDWARE INFO", "DATA", value);
    const std::vector<std::string> lines = Lines(WrittenText(store));
    // The 2 stands for the section line and the closing empty line. An unsplit value adds one
    // line, so 80 characters give 3 lines and 1024 give 15.
    ASSERT_EQ(lines.size(), 2 + std::max<std::size_t>(c.pieces.size(), 1));
    if (c.pieces.empty()) {
      EXPECT_EQ(lines[1], "DATA = \"" + value + "\"");
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      std::string number = std::to_string(k + 1);
      // Pads the piece number to four digits: "1" becomes "0001" and "13" becomes "0013". The
      // subtraction needs a number of at most four digits, which these cases keep to.
      number.insert(0, 4 - number.size(), '0');
      const std::string name = "DATA Line" + number + " = \"";
      EXPECT_EQ(lines[1 + k], name + value.substr(at, c.pieces[k]) + "\"");
      at += c.pieces[k];
    }
    const IniText back = StoreFromText(WrittenText(store));
    EXPECT_EQ(StringOf(back, "HARDWARE INFO", "DATA"), value);
    // Reading joins the pieces under the plain name, so no item with the suffix may be left over.
    EXPECT_EQ(StringOf(back, "HARDWARE INFO", "DATA Line0001"), "<absent>");
  }
}

// Quotes, backslashes and control characters are escaped, the latter as \t, \n, \r or \x with two
// lower-case hex digits. Bytes from 0x80 up pass through unchanged, whether or not they form valid
// UTF-8. The text \x41 gets its backslash doubled, or it would read back as "A".
TEST(IniFormat, StringsAreEscapedAndQuotedAndReadBackAsPut) {
  struct Case {
    std::string value;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"plain text ;[=]", R"("plain text ;[=]")"},
      {"  blanks around  ", R"("  blanks around  ")"},
      {"back\\slash", R"("back\\slash")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"\"", R"("\"")"},
      {"tab\tlf\ncr\r", R"("tab\tlf\ncr\r")"},
      {std::string("\x01\x1f\x7f\x1b", 4), R"("\x01\x1f\x7f\x1b")"},
      {std::string("zero\0byte", 9), R"("zero\x00byte")"},
      {"\xc3\xa9t\xe9", "\"\xc3\xa9t\xe9\""},
      {"\\x41", R"("\\x41")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    IniText store = Ini_New(0);
    Ini_PutString(store, "S", "K", c.value);
    EXPECT_EQ(WrittenText(store), "[S]\r\nK = " + c.written + "\r\n\r\n");
    EXPECT_EQ(StringOf(StoreFromText(WrittenText(store)), "S", "K"), c.value);
  }
}

// A piece boundary may fall inside an escape sequence; the pieces are joined
// before the escapes are undone, so every cut must read back intact while
// the pieces keep their 80 characters.
TEST(IniFormat, PieceBoundaryInsideAnEscapeSequenceKeepsTheValue) {
  // Each special takes 2, 4 or 8 characters once escaped, and the leads move it across the cut at
  // 80. With lead 78, \x1f fills places 79 to 82, so the first piece ends in "\x" and the second
  // starts with "1f".
  for (const std::string special : {"\\", "\"", "\x1f", "\n", "\x7f\x01"}) {
    for (std::size_t lead = 70; lead <= 82; ++lead) {
      SCOPED_TRACE(testing::Message() << "lead " << lead << " special " << int(special[0]));
      const std::string value = std::string(lead, 'a') + special + std::string(90, 'b') + special;
      IniText store = Ini_New(0);
      Ini_PutString(store, "S", "K", value);
      const std::string text = WrittenText(store);
      const std::vector<std::string> lines = Lines(text);
      ASSERT_GE(lines.size(), 4u);
      // The piece length counts escaped characters: the first line is the 15 characters of name,
      // equals sign and quotes plus exactly 80, wherever the escape falls.
      EXPECT_EQ(lines[1].size(), std::string("K Line0001 = \"\"").size() + 80);
      EXPECT_EQ(StringOf(StoreFromText(text), "S", "K"), value);
    }
  }
}

// The name has 260 characters and is kept as 250 times N and "ABCDE". The second put therefore
// replaces the number 5 by the string, whose 200 characters make pieces of 80, 80 and 40.
TEST(IniFormat, ItemNamesAreCutTo255AndStillCarryLongValues) {
  const std::string longName = std::string(250, 'N') + "ABCDEFGHIJ";
  const std::string value(200, 'v');
  IniText store = Ini_New(0);
  Ini_PutInt(store, "S", longName, 5);
  // A name that differs only beyond the cut is the same item.
  Ini_PutString(store, "S", longName.substr(0, 255) + "XYZ  ", value);

  const std::vector<std::string> lines = Lines(WrittenText(store));
  ASSERT_EQ(lines.size(), 5u);  // section, three pieces, empty line
  // The 9 is the length of " Line0001", which is added after the cut name and not cut with it.
  EXPECT_EQ(lines[1].substr(0, 255 + 9), longName.substr(0, 255) + " Line0001");

  // The suffix of a piece reaches beyond 255 characters; it still joins.
  const IniText back = StoreFromText(WrittenText(store));
  // Lookups cut the name in the same way, so the full 260 characters and the first 255 find the
  // same item.
  EXPECT_EQ(StringOf(back, "S", longName), value);
  EXPECT_EQ(StringOf(back, "S", longName.substr(0, 255)), value);
}

// A line end in either name would break the line in two, and an "=" in an item name would move the
// split between name and value. A leading ";" or "[" would turn the item into a comment or a
// section line, also after blanks, since those are dropped first.
TEST(IniFormat, NamesTheFormatCannotHoldAreRefused) {
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"S\nX", "K"}, {"S\r", "K"}, {"S", ""},    {"S", "   "},
      {"S", "K=1"},  {"S", ";K"},  {"S", " [K"}, {"S", "K\nL"},
  };
  IniText store = Ini_New(0);
  for (const auto& [section, item] : refused) {
    SCOPED_TRACE(section + "|" + item);
    EXPECT_LT(Ini_PutInt(store, section, item, 1), 0);
    EXPECT_LT(Ini_PutString(store, section, item, "x"), 0);
  }
  // A refused put must leave no trace, not even the header of a section named for the first time.
  EXPECT_EQ(WrittenText(store), "");
  // What stands inside a name is fine where the lines stay apart.
  EXPECT_EQ(Ini_PutString(store, "[a]b; =", "K;[]\"\\", "x"), 0);
  EXPECT_EQ(StringOf(StoreFromText(WrittenText(store)), "[a]b; =", "K;[]\"\\"), "x");
}

// Ini_New(1) orders by name where Ini_New(0) keeps the order of the puts: b comes first here but
// is written after A, and its Y before its z.
TEST(IniFormat, SortedStoreWritesSectionsAndItemsByName) {
  IniText store = Ini_New(1);
  Ini_PutInt(store, "b", "z", 1);
  Ini_PutInt(store, "b", "Y", 2);
  Ini_PutInt(store, "A", "k", 3);
  EXPECT_EQ(WrittenText(store), "[A]\r\nk = 3\r\n\r\n[b]\r\nY = 2\r\nz = 1\r\n\r\n");
}

}  // namespace
