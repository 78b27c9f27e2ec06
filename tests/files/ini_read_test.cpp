// How INI text is read, and what the lookups give.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/ini_store.h"
#include "files/ini_text.h"
#include "ini_test_support.h"

namespace {

// One expected lookup; tables of these let a test state what a whole text should give.
struct Lookup {
  std::string section;
  std::string item;
  std::string text;  // "<absent>" when absent
};

void ExpectLookups(const IniText& store, const std::vector<Lookup>& lookups) {
  for (const Lookup& l : lookups) {
    EXPECT_EQ(StringOf(store, l.section, l.item), l.text) << "[" << l.section << "] " << l.item;
  }
}

// The doubled line end puts an empty line between A and B, which must neither end the section nor
// split the pair wrongly. The last line has no line end and still counts.
TEST(IniRead, AllFourKindsOfLineEndSeparateLines) {
  for (const std::string end : {"\r\n", "\n", "\r", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const IniText store = StoreFromText("[S]" + end + "A = 1" + end + end + "B = \"two\"" + end +
                                        "[T]" + end + "C = 3");
    ExpectLookups(store, {{"S", "A", "1"}, {"S", "B", "two"}, {"T", "C", "3"}});
  }
}

TEST(IniRead, LinesFollowTheRulesForCommentsSectionsAndItems) {
  // An item line is split at its first "=", so "a = b" is a whole value. Quotes are removed only
  // as a pair around the value; a lone one stays, and so do those inside. A section name runs to
  // the last "]" if only blanks follow, which makes "[a]b]" the section "a]b".
  const IniText store = StoreFromText(
      "; a comment before anything\r\n"
      "Early = 1\r\n"  // before the first section: ignored
      "  [ S1 ]  \r\n"
      "   ; Key One = 5\r\n"
      " Key One  =  12  \r\n"
      "Empty =   \r\n"
      "Quoted = \"\"\r\n"
      "OneQuote = \"\r\n"
      "Inner = a \"b\" c\r\n"
      "QuoteInQuotes = \"x\"y\"\r\n"
      "Only opening = \"abc\r\n"
      "Equals = a = b\r\n"
      "no equals sign\r\n"
      " = 5\r\n"
      "[S2] trailing text\r\n"  // not a section line: what follows stays in S1
      "Late = 2\r\n"
      "[a]b]\t \r\n"
      "C = 3\r\n"
      "[S1]\r\n"
      "Key One = 99\r\n"
      "Second = 1\r\n");
  ExpectLookups(store, {
                           {"S1", "Early", "<absent>"},
                           {"S1", "Key One", "12"},
                           {"S1", "Empty", "<absent>"},
                           {"S1", "Quoted", ""},
                           {"S1", "OneQuote", "\""},
                           {"S1", "Inner", "a \"b\" c"},
                           {"S1", "QuoteInQuotes", "x\"y"},
                           {"S1", "Only opening", "\"abc"},
                           {"S1", "Equals", "a = b"},
                           {"S1", "Late", "2"},
                           {"S2", "Late", "<absent>"},
                           {"a]b", "C", "3"},
                           {"S1", "Second", "<absent>"},  // only the first S1 counts
                       });
  // Quoted empty: present as text, blank as a number; an empty value: absent.
  std::int32_t value = 7;
  // Zero means no number to be had, whether the item is blank or absent; only the string lookups
  // below tell the two apart.
  EXPECT_EQ(Ini_GetInt(store, "S1", "Quoted", &value), 0);
  EXPECT_EQ(Ini_GetInt(store, "S1", "Empty", &value), 0);
  std::string text = "junk";
  EXPECT_EQ(Ini_GetStringIntoBuffer(store, "S1", "Empty", &text, 100), 0);
  // An absent item still clears the output, so "junk" does not survive.
  EXPECT_EQ(text, "");
  EXPECT_EQ(Ini_GetStringIntoBuffer(store, "S1", "Quoted", &text, 100), 1);
}

// Only blanks around a name are ignored. Those inside it count, so "CommType" is not "Comm Type",
// and "Connect" does not match as a mere beginning of "Connection".
TEST(IniRead, LookupsIgnoreLetterCaseAndSurroundingBlanks) {
  const IniText store = StoreFromText("[Connection]\r\nComm Type = 1\r\n");
  std::int32_t value = 0;
  for (const auto& [section, item] :
       std::vector<std::pair<std::string, std::string>>{{"CONNECTION", "COMM TYPE"},
                                                        {"connection", "comm type"},
                                                        {"  Connection\t", " COMM type  "}}) {
    EXPECT_EQ(Ini_GetInt(store, section, item, &value), 1) << section << "|" << item;
    EXPECT_EQ(value, 1);
  }
  EXPECT_EQ(Ini_GetInt(store, "Connection", "CommType", &value), 0);
  EXPECT_EQ(Ini_GetInt(store, "Connect", "Comm Type", &value), 0);
}

// The limit applies to the whole line, name and quotes included. K = " takes 5 characters, which
// leaves 1019 of the value, and the section line of 1032 characters loses its last 8.
TEST(IniRead, LinesAreCutAfter1024Characters) {
  const std::string longValue(1100, 'x');
  const IniText store = StoreFromText("[S]\r\nK = \"" + longValue + "\"\r\n[" +
                                      std::string(1030, 'T') + "]\r\nL = 1\r\n");
  // The closing quote is cut off, so the opening one stays.
  EXPECT_EQ(StringOf(store, "S", "K"), "\"" + std::string(1024 - 5, 'x'));
  // The section line lost its "]", so L still belongs to S.
  EXPECT_EQ(StringOf(store, "S", "L"), "1");
}

// A run starts at piece number 1 and goes on while the next lines carry the same name and the
// marker. Later numbers are not checked: Y goes from 1 to 7 and gives "17". Another item in
// between ends the run, so W keeps "a" and its second piece stays an item of its own. A second
// number 1 starts afresh, and the lookup for U finds the first.
TEST(IniRead, RunsOfLinePiecesAreJoinedFromPieceOne) {
  const IniText store = StoreFromText(
      "[S]\r\n"
      "X Line0001 = \"ab\"\r\n"
      "X Line0002 = \"cd\"\r\n"
      "Y Line1 = 1\r\n"
      "Y Line0007 = 7\r\n"
      "y line0002 = 2\r\n"  // the marker is " Line": not a piece
      "Z Line0002 = late\r\n"
      "W Line0001 = a\r\n"
      "V = between\r\n"
      "W Line0002 = b\r\n"
      "U Line0001 = first\r\n"
      "U Line0001 = second\r\n"
      "R Line0001 = \"  r\"\r\n"
      "r Line0002 = \"s  \"\r\n");
  // Each piece loses its own quotes before joining, so the blanks inside them survive in R. Its
  // second piece is spelled with "r" and still joins, as names ignore letter case.
  ExpectLookups(store, {
                           {"S", "X", "abcd"},
                           {"S", "X Line0001", "<absent>"},
                           {"S", "Y", "17"},
                           {"S", "y line0002", "2"},
                           {"S", "Z", "<absent>"},
                           {"S", "Z Line0002", "late"},
                           {"S", "W", "a"},
                           {"S", "W Line0002", "b"},
                           {"S", "U", "first"},
                           {"S", "R", "  rs  "},
                       });
}

// The result tells three cases apart: 1 for an integer, 0 for blank or absent, negative for text
// that is no integer. One sign directly before decimal digits is allowed, with blanks only around
// the whole. A number just outside 32 bits, such as 2147483648, is refused and not wrapped.
TEST(IniRead, GetIntFollowsTheIntegerGrammar) {
  struct Case {
    std::string text;
    int result;  // 1 integer, 0 blank, -1 not an integer
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {"12", 1, 12},
      {" -3 ", 1, -3},
      {"+7", 1, 7},
      {"007", 1, 7},
      {"-0", 1, 0},
      {"2147483647", 1, 2147483647},
      {"-2147483648", 1, INT32_MIN},
      {"", 0, 0},
      {"   ", 0, 0},
      {"1x", -1, 0},
      {"2147483648", -1, 0},
      {"-2147483649", -1, 0},
      {"99999999999999999999", -1, 0},
      {"- 3", -1, 0},
      {"+-3", -1, 0},
      {"3 4", -1, 0},
      {"-", -1, 0},
      {"0x10", -1, 0},
      {"1.5", -1, 0},
  };
  IniText store = Ini_New(0);
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // The store is shared by all cases; each put replaces K, so the lookup sees only the current
    // text.
    Ini_PutString(store, "S", "K", c.text);
    std::int32_t value = 0;
    const int result = Ini_GetInt(store, "S", "K", &value);
    if (c.result < 0) {
      // The output is left unchecked here, since only the sign of the result matters on failure.
      EXPECT_LT(result, 0);
    } else {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(value, c.value);
    }
  }
  std::int32_t value = 0;
  // A missing item and a missing section both give 0, the same as a blank value.
  EXPECT_EQ(Ini_GetInt(store, "S", "Missing", &value), 0);
  EXPECT_EQ(Ini_GetInt(store, "Missing", "K", &value), 0);
}

// Reading is more lenient than writing. \x needs two hex digits in either case; without them, as
// in \x4G, only the backslash goes and "x4G" stays. Other unknown escapes, \X included, lose the
// backslash too, and one at the very end is kept. Escapes are undone from left to right, so \\x41
// gives a backslash and then plain "x41".
TEST(IniRead, GetStringUndoesEscapesAsWrittenByHand) {
  struct Case {
    std::string written;
    std::string text;
  };
  const std::vector<Case> cases = {
      {R"("a\nb\rc\td")", "a\nb\rc\td"}, {R"("\x41\x4a\x4A\xfF")", "AJJ\xff"},
      {R"("\x4G\x4")", "x4Gx4"},         {R"("\X41")", "X41"},
      {R"("\q\\\"\;")", "q\\\";"},       {R"(ends with \)", "ends with \\"},
      {R"("\\x41")", "\\x41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(StringOf(StoreFromText("[S]\r\nK = " + c.written + "\r\n"), "S", "K"), c.text);
  }
}

// The size counts a closing zero as in a C buffer, so 4 leaves room for "ABC" and 1 for nothing.
// The cut is made after unescaping: the value takes 16 characters in the file but only 4 here. A
// cut value still gives 1, so the result does not show the loss.
TEST(IniRead, GetStringCutsTheUnescapedTextToTheBuffer) {
  const IniText store = StoreFromText("[S]\r\nK = \"\\x41\\x42\\x43\\x44\"\r\n");
  struct Case {
    std::size_t bufferSize;
    int result;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {100, 1, "ABCD"}, {5, 1, "ABCD"}, {4, 1, "ABC"}, {3, 1, "AB"}, {1, 1, ""}}) {
    std::string text = "junk";
    EXPECT_EQ(Ini_GetStringIntoBuffer(store, "S", "K", &text, c.bufferSize), c.result);
    EXPECT_EQ(text, c.text) << c.bufferSize;
  }
  std::string text = "junk";
  // No room even for the closing zero, or no output at all, is an error and not an empty text.
  EXPECT_LT(Ini_GetStringIntoBuffer(store, "S", "K", &text, 0), 0);
  EXPECT_LT(Ini_GetStringIntoBuffer(store, "S", "K", nullptr, 10), 0);
}

// Sections from a file are appended as they are and not merged with those of the same name. As
// lookups take the first match, a value put before reading wins: A gives 1 and not the file's 2.
TEST(IniRead, FileSectionsAreAddedAfterTheStoresOwn) {
  TempDir dir;
  WriteFileBytes(dir.File("a.ini"), "[A]\r\nK = 2\r\n[B]\r\nK = 3\r\n");
  IniText store = Ini_New(0);
  Ini_PutInt(store, "A", "K", 1);
  EXPECT_GE(Ini_ReadFromFile(store, dir.File("a.ini")), 0);
  EXPECT_EQ(WrittenText(store), "[A]\r\nK = 1\r\n\r\n[A]\r\nK = 2\r\n\r\n[B]\r\nK = 3\r\n\r\n");
  EXPECT_EQ(StringOf(store, "A", "K"), "1");
}

TEST(IniRead, UnreadableFileFailsAndLeavesTheStoreAsItWas) {
  TempDir dir;
  IniText store = Ini_New(0);
  Ini_PutString(store, "A", "K", "v");
  // The text written beforehand stands for the whole state; comparing it at the end shows that no
  // failed read added anything.
  const std::string before = WrittenText(store);
  EXPECT_LT(Ini_ReadFromFile(store, dir.File("missing.ini")), 0);
  EXPECT_LT(Ini_ReadFromFile(store, dir.path().string()), 0);  // a directory
  EXPECT_LT(Ini_ReadFromFile(store, ""), 0);
  // A pipe nobody writes to and an endless device: refused at once, not waited on.
  const std::string fifo = dir.File("pipe.ini");
  // Must be an assertion that stops the test: without the pipe, the read below would fail for a
  // missing file and prove nothing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_LT(Ini_ReadFromFile(store, fifo), 0);
  EXPECT_LT(Ini_ReadFromFile(store, "/dev/zero"), 0);
  EXPECT_EQ(WrittenText(store), before);
}

// A default-made IniText holds no store. The calls get otherwise valid arguments, so the negative
// results can only come from the handle.
TEST(IniRead, EveryOperationRefusesAnEmptyHandle) {
  IniText none;
  std::int32_t value = 0;
  std::string text;
  std::string bytes;
  EXPECT_LT(Ini_PutInt(none, "S", "K", 1), 0);
  EXPECT_LT(Ini_PutString(none, "S", "K", "v"), 0);
  EXPECT_LT(Ini_GetInt(none, "S", "K", &value), 0);
  EXPECT_LT(Ini_GetStringIntoBuffer(none, "S", "K", &text, 10), 0);
  EXPECT_LT(Ini_ReadFromBytes(none, "[S]\r\n"), 0);
  EXPECT_LT(Ini_WriteToBytes(none, &bytes), 0);
  EXPECT_LT(Ini_ReadFromFile(none, "/dev/null"), 0);
  TempDir dir;
  EXPECT_LT(Ini_WriteToFile(none, dir.File("x.ini")), 0);
  // The write must fail before it touches the disk, leaving neither the target nor a temporary
  // file.
  EXPECT_TRUE(dir.Entries().empty());

  IniText store = Ini_New(0);
  Ini_Dispose(store);
  // Ini_Dispose also empties the caller's handle, so later calls are refused like those above.
  EXPECT_FALSE(store);
}

}  // namespace
