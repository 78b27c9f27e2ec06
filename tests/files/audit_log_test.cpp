// The audit log: its line format and hash chain, verification that finds the
// first line changed, removed, inserted or moved, appends that a crash or a
// second program cannot tear, and where the log lives.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/audit_log.h"
#include "files/audit_trail.h"

namespace {

namespace fs = std::filesystem;

// Drives the audit log through its public calls on a log file in a temporary folder made afresh
// for each fixture test. Entries are appended, the text is read back, sometimes damaged, and
// handed to VerifyAuditText, whose verdict names the first bad line. The checks rest on the chain:
// a line carries a hash of its own text and, as "prev", the hash of the whole line before it. For
// crashes and concurrent writers the test program starts itself again as a child that runs only
// the disabled appender test, told by environment variables what to write.
class AuditLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/velmar-audit-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    log_ = (dir_ / "audit.jsonl").string();
  }
  void TearDown() override {
    // The overload with an error code does not throw when something cannot be removed, so cleaning
    // up cannot turn into a test failure.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Fills an entry from n alone, so tests can predict the line exactly. For n = 3 the time ends in
  // 53.123Z, the serial number is 1003, the set is 1 and the change goes from 3 to 4.
  static AuditEntry Entry(int n) {
    AuditEntry e;
    e.time = "2027-01-03T08:41:5" + std::to_string(n % 10) + ".123Z";
    e.user = "op";
    e.host = "bench-7";
    e.program = "velmar-vudad-cli";
    e.version = "2.0.6";
    e.serialNumber = static_cast<std::uint16_t>(1000 + n);
    e.family = "VELMAR-PX3";
    e.change = "send";
    e.memory = "RAM";
    e.set = n % 2;
    e.done = true;
    e.changes.push_back({"SET0 Calc-Mode", n, n + 1});
    return e;
  }

  void Append(int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(AppendAuditEntry(log_, Entry(i)), "");
  }
  std::string Text() const {
    std::ifstream in(log_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call reads it. Opening it this way also discards the earlier content.
  void Write(const std::string& text) const { std::ofstream(log_, std::ios::binary) << text; }
  std::vector<std::string> Lines() const { return SplitAuditLines(Text()).lines; }
  // Ends the last line with a newline too. Without it verification would take that line for an
  // unfinished one and not judge it.
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
  }

  fs::path dir_;
  std::string log_;
};

TEST(AuditHashTest, Sha256OfKnownTexts) {
  // The other tests build their expected hashes with Sha256Hex itself, so its correctness has to
  // be pinned here against published values.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(AuditLogTest, LinesKeepTheirMembersInOrderAndChainByTheWholeLineBefore) {
  Append(2);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The line's own hash covers the text up to, but not including, the comma before "sha256"; the
  // closing brace is not part of it. The first line has no predecessor and carries
  // AUDIT_FIRST_PREV instead.
  EXPECT_EQ(lines[0],
            "{\"time\":\"2027-01-03T08:41:50.123Z\",\"user\":\"op\",\"host\":\"bench-7\","
            "\"program\":\"velmar-vudad-cli\",\"version\":\"2.0.6\",\"serial_number\":1000,"
            "\"family\":\"VELMAR-PX3\",\"change\":\"send\",\"memory\":\"RAM\",\"set\":0,"
            "\"outcome\":\"done\",\"failure\":null,"
            "\"changes\":[{\"field\":\"SET0 Calc-Mode\",\"before\":0,\"after\":1}],"
            "\"prev\":\"" +
                std::string(AUDIT_FIRST_PREV) + "\",\"sha256\":\"" +
                Sha256Hex(lines[0].substr(0, lines[0].find(",\"sha256\""))) + "\"}");
  // Here the hash is taken over the complete previous line, its own "sha256" member and closing
  // brace included, but without the newline.
  EXPECT_NE(lines[1].find("\"prev\":\"" + Sha256Hex(lines[0]) + "\""), std::string::npos);
  const AuditVerdict v = VerifyAuditText(Text());
  EXPECT_TRUE(v.ok()) << v.reason;
  EXPECT_EQ(v.lines, 2u);
  EXPECT_EQ(v.lastHash, Sha256Hex(lines[1]));
}

TEST_F(AuditLogTest, AFailedChangeAndUnknownValuesAreWrittenAsSuch) {
  AuditEntry e = Entry(1);
  e.done = false;
  e.failure = "Transmission error [SEND-PARA-1]!";
  // Emptied optionals must appear as JSON null, not be left out, so that the order of members
  // stays the same in all lines.
  e.memory.reset();
  e.set.reset();
  e.changes = {{"RS-232 baud rate", nullptr, "a \"quoted\" text"}};
  ASSERT_EQ(AppendAuditEntry(log_, e), "");
  const std::string line = Lines().at(0);
  EXPECT_NE(line.find("\"memory\":null,\"set\":null,\"outcome\":\"failed\","
                      "\"failure\":\"Transmission error [SEND-PARA-1]!\""),
            std::string::npos)
      << line;
  // Parsing the line back shows that the quotes inside the value were escaped correctly and that
  // null stays distinct from text.
  const auto back = ParseAuditLine(line);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->done);
  EXPECT_EQ(back->changes.at(0).after, "a \"quoted\" text");
  EXPECT_TRUE(back->changes.at(0).before.is_null());
}

// Whatever is done to line k of five, verification fails at line k, and
// every line before it still holds.
TEST_F(AuditLogTest, VerifyFailsAtTheFirstLineTouched) {
  Append(5);
  const std::vector<std::string> good = Lines();
  struct Tamper {
    const char* name;
    std::function<void(std::vector<std::string>&, std::size_t)> apply;  // k from 0
    std::size_t firstK;                                                 // the k it applies from
    std::size_t lastK;                                                  // and to
  };
  // The ranges of k keep the edits meaningful. Swapping needs a line after k, and repeating needs
  // one before it. A removal or a renewed hash shows only through the line that follows, so both
  // stop at index 3 of 0 to 4.
  const std::vector<Tamper> tampers = {
      {"a value edited",
       [](auto& l, std::size_t k) { l[k].replace(l[k].find("\"op\""), 4, "\"xx\""); }, 0, 4},
      {"a value edited and the line's own hash made anew",
       [](auto& l, std::size_t k) {
         // Cuts the line just where its own hash begins, changes the user and then seals the text
         // with a matching hash. The line is consistent in itself, but the next line's "prev"
         // still names the old one.
         std::string text = l[k].substr(0, l[k].find(",\"sha256\""));
         text.replace(text.find("\"op\""), 4, "\"xx\"");
         l[k] = text + ",\"sha256\":\"" + Sha256Hex(text) + "\"}";
       },
       0, 3},  // shows at the line after it
      {"removed", [](auto& l, std::size_t k) { l.erase(l.begin() + k); }, 0, 3},
      {"swapped with the next", [](auto& l, std::size_t k) { std::swap(l[k], l[k + 1]); }, 0, 3},
      {"the line before repeated",
       [](auto& l, std::size_t k) { l.insert(l.begin() + k, l[k - 1]); }, 1, 4},
      {"a line of another log inserted",
       [](auto& l, std::size_t k) {
         // This line is well formed and its own hash is right; only its "prev" does not fit, since
         // it claims to start a log.
         l.insert(l.begin() + k, AuditLineText(Entry(7), AUDIT_FIRST_PREV));
       },
       1, 4},  // before line 1 it is a first line, and line 1 then fails
      {"an empty line inserted", [](auto& l, std::size_t k) { l.insert(l.begin() + k, ""); }, 0, 4},
      {"no JSON", [](auto& l, std::size_t k) { l[k] = l[k].substr(0, l[k].size() - 1); }, 0, 4},
  };
  for (const Tamper& t : tampers) {
    for (std::size_t k = t.firstK; k <= t.lastK; ++k) {
      // Starts from the untouched lines again, so damage from one round does not add to the next.
      std::vector<std::string> lines = good;
      t.apply(lines, k);
      const AuditVerdict v = VerifyAuditText(Join(lines));
      const bool rehashed = std::string(t.name).find("made anew") != std::string::npos;
      EXPECT_EQ(v.firstBad, k + 1 + (rehashed ? 1 : 0)) << t.name << ", line " << k + 1;
      EXPECT_FALSE(v.reason.empty());
    }
  }
}

// A crash can leave the line being written cut anywhere: the log still
// verifies with that line absent, and the next append cuts the piece off
// instead of gluing its own line to it.
TEST_F(AuditLogTest, ALastLineCutAnywhereIsAbsentAndTheNextAppendStartsClean) {
  Append(3);
  const std::string whole = Text();
  const std::vector<std::string> lines = Lines();
  // The offset of the last line's first byte: the whole size less that line and its newline. With
  // three lines of 400 bytes the text has 1203 bytes and the last line starts at 802.
  const std::size_t lastStart = whole.size() - lines[2].size() - 1;
  // The first cut leaves a single byte of the last line, and the final one leaves all of it except
  // the newline. So even a complete line counts as unfinished until its newline is there.
  for (std::size_t cut = lastStart + 1; cut < whole.size(); ++cut) {
    Write(whole.substr(0, cut));
    const AuditVerdict torn = VerifyAuditText(Text());
    ASSERT_TRUE(torn.ok()) << "cut at " << cut << ": " << torn.reason;
    EXPECT_EQ(torn.lines, 2u);
    EXPECT_TRUE(torn.unfinished);
    ASSERT_EQ(AppendAuditEntry(log_, Entry(9)), "");
    const AuditVerdict after = VerifyAuditText(Text());
    ASSERT_TRUE(after.ok()) << "cut at " << cut << ": " << after.reason;
    // Two whole lines and the new one: the torn piece neither remains as a line nor spoils the new
    // one.
    EXPECT_EQ(after.lines, 3u);
    EXPECT_FALSE(after.unfinished);
    EXPECT_EQ(Lines()[1], lines[1]);
  }
  // Nothing whole at all: the first line of a new log.
  Write("{\"time\":\"2027");
  ASSERT_EQ(AppendAuditEntry(log_, Entry(0)), "");
  EXPECT_TRUE(VerifyAuditText(Text()).ok());
  EXPECT_EQ(Lines().size(), 1u);
}

// What the children run: appends to the log the environment names until
// killed, or a number of lines. Never run on its own (disabled).
TEST(AuditAppender, DISABLED_Appends) {
  const char* log = std::getenv("VELMAR_AUDIT_CHILD_LOG");
  const char* count = std::getenv("VELMAR_AUDIT_CHILD_LINES");
  ASSERT_NE(log, nullptr);
  AuditEntry e;
  e.time = "2027-01-03T08:41:53.123Z";
  e.change = "teach";
  e.done = true;
  // Long lines, so that a kill can land inside a write.
  e.changes.push_back({"padding", std::string(20000, 'x'), nullptr});
  // A missing count becomes -1, which makes the loop below endless, so the child runs until it is
  // killed.
  const long lines = count != nullptr ? std::atol(count) : -1;
  for (long i = 0; lines < 0 || i < lines; ++i) {
    // The cast wraps after 65535, which an endless run may reach without harm, as the number is
    // only payload.
    e.serialNumber = static_cast<std::uint16_t>(i);
    ASSERT_EQ(AppendAuditEntry(log, e), "");
  }
}

class AuditAppenderProcess {
 public:
  AuditAppenderProcess(const std::string& log, long lines) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMAR_AUDIT_CHILD_LOG", QString::fromStdString(log));
    // A negative number of lines leaves the variable out, which the child reads as no limit.
    if (lines >= 0) env.insert("VELMAR_AUDIT_CHILD_LINES", QString::number(lines));
    process_.setProcessEnvironment(env);
    // Starts this same executable. The filter selects the appender alone, and the extra flag is
    // needed because gtest passes over tests whose names begin with DISABLED_. The constructor
    // does not wait, so two children can overlap.
    process_.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=AuditAppender.*"});
  }
  ~AuditAppenderProcess() {
    // An endless child must not outlive its test, even when an ASSERT returns early. Because the
    // object is local to the test body, the child is stopped before TearDown removes the folder.
    process_.kill();
    process_.waitForFinished(10000);
  }
  QProcess process_;
};

// Counts newlines and so only finished lines. A log that does not exist yet gives 0, which lets
// the caller poll before the child's first write.
std::size_t LineEnds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t n = 0;
  for (char c = 0; in.get(c);) n += c == '\n';
  return n;
}

TEST_F(AuditLogTest, KilledDuringAppendsTheLogVerifiesAndTakesTheNextLine) {
  // The rounds share one log, so later children continue a chain that has already been through a
  // kill and a repair.
  for (int round = 0; round < 3; ++round) {
    AuditAppenderProcess child(log_, -1);
    ASSERT_TRUE(child.process_.waitForStarted(10000));
    // Wait for lines to come, then kill while it goes on writing.
    const std::size_t target = LineEnds(log_) + 20;
    // Gives the child up to 60 seconds for its lines; the check after the loop tells a timeout
    // from success.
    QDeadlineTimer deadline(60000);
    while (LineEnds(log_) < target && !deadline.hasExpired()) QThread::msleep(2);
    ASSERT_GE(LineEnds(log_), target);
    child.process_.kill();
    // The log may be judged only once the child is really gone, since until then it could still be
    // writing.
    ASSERT_TRUE(child.process_.waitForFinished(10000));
    const AuditVerdict v = VerifyAuditText(Text());
    ASSERT_TRUE(v.ok()) << "round " << round << ": " << v.reason;
    ASSERT_EQ(AppendAuditEntry(log_, Entry(round)), "");
    ASSERT_TRUE(VerifyAuditText(Text()).ok());
  }
}

// Two programs appending at once: each line names the one really before it.
TEST_F(AuditLogTest, TwoProgramsAppendingAtOnceKeepOneChain) {
  constexpr long kEach = 60;
  AuditAppenderProcess a(log_, kEach);
  AuditAppenderProcess b(log_, kEach);
  // Waiting for the first does not hold up the second, as both have been running since their
  // constructors.
  ASSERT_TRUE(a.process_.waitForFinished(120000));
  ASSERT_TRUE(b.process_.waitForFinished(120000));
  // A failed append ends the child's test, and gtest then returns a non-zero exit code, so errors
  // inside the children are seen here.
  EXPECT_EQ(a.process_.exitCode(), 0);
  EXPECT_EQ(b.process_.exitCode(), 0);
  const AuditVerdict v = VerifyAuditText(Text());
  EXPECT_TRUE(v.ok()) << v.reason;
  // The count complements the chain check: 2 times 60 lines must be there, so 120, with none lost.
  EXPECT_EQ(v.lines, static_cast<std::size_t>(2 * kEach));
}

TEST_F(AuditLogTest, ALogThatCannotBeWrittenSaysWhy) {
  std::ofstream(dir_ / "plain-file") << "x";
  // The parent of this path is a regular file, so the folder for the log cannot be made. An empty
  // string means success for both calls, and other text is the reason.
  const std::string underFile = (dir_ / "plain-file" / "audit.jsonl").string();
  EXPECT_NE(AppendAuditEntry(underFile, Entry(0)), "");
  EXPECT_NE(AuditLogWritable(underFile), "");
  fs::create_directories(dir_ / "a-folder");
  EXPECT_EQ(AuditLogWritable((dir_ / "a-folder").string()), "Is a directory");
  // A device takes the lines as a sink: /dev/null keeps no log.
  EXPECT_EQ(AppendAuditEntry("/dev/null", Entry(0)), "");
  // A folder not there yet is made.
  const std::string fresh = (dir_ / "new" / "deeper" / "audit.jsonl").string();
  EXPECT_EQ(AppendAuditEntry(fresh, Entry(0)), "");
  EXPECT_TRUE(fs::exists(fresh));
}

TEST(AuditPlaceTest, TheDefaultLogIsInTheUsersDataFolder) {
  // The first folder counts only if it is an absolute path. Null, empty or relative values fall
  // back to .local/share under the second one, and with neither there is no path at all.
  EXPECT_EQ(AuditDefaultLogPath("/d", "/h"), "/d/velmar-vudad/audit.jsonl");
  EXPECT_EQ(AuditDefaultLogPath(nullptr, "/h"), "/h/.local/share/velmar-vudad/audit.jsonl");
  EXPECT_EQ(AuditDefaultLogPath("", "/h"), "/h/.local/share/velmar-vudad/audit.jsonl");
  EXPECT_EQ(AuditDefaultLogPath("relative", "/h"), "/h/.local/share/velmar-vudad/audit.jsonl");
  EXPECT_EQ(AuditDefaultLogPath(nullptr, nullptr), "");
}

TEST(AuditPlaceTest, SinceTakesDatesAndTimesInUtc) {
  struct Case {
    const char* given;
    const char* key;  // "" for refused
  };
  // The key keeps the precision that was given: a space becomes T and a closing Z is dropped. An
  // hour without minutes, or a month and day without leading zeros, is refused.
  for (const Case& c :
       {Case{"2027-01-03", "2027-01-03"}, Case{"2027-01-03T08:41", "2027-01-03T08:41"},
        Case{"2027-01-03 08:41:53", "2027-01-03T08:41:53"},
        Case{"2027-01-03T08:41:53.123Z", "2027-01-03T08:41:53.123"}, Case{"2027-01-03T08", ""},
        Case{"yesterday", ""}, Case{"", ""}, Case{"2027-1-3", ""}}) {
    const auto key = AuditTimeKey(c.given);
    EXPECT_EQ(key.value_or(""), c.key) << c.given;
  }
}

}  // namespace
