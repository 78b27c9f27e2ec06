// what-if and teach-assist without a sensor: their arguments, the files they
// read and refuse, a recorder file's what-if, and teach-assist's proposal,
// its refusals and the row it writes into the parameter file.

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/cli_fixture.h"
#include "cli/output_format.h"
#include "files/parameter_file.h"
#include "files/record_file.h"

namespace {

using std::chrono::milliseconds;

// Gives each test a directory of its own, which also serves as the environment of the program it
// runs, and builders for recordings and parameter files in it. No simulated sensor is started.
class EvidenceCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("velmar-evidence-cli-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "velmar-vudad");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  [[nodiscard]] std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  CliResult Cli(const std::vector<std::string>& args) const {
    return RunCli(args, CliEnvironment(dir_.string()));
  }

  // JSON lines of `count` records one every 10 ms, AMPL spread about
  // `ampl` (a fixed sequence, not random) and the sensor's row 0 for each.
  std::string Records(const std::string& name, std::size_t count, int ampl,
                      std::size_t from = 0) const {
    // Opened for appending, so a second call with the same name adds to the recording. A test can
    // join groups that way, with `from` carrying on the count.
    std::ofstream out(Path(name), std::ios::app);
    // A fixed start instead of the present time, so that each run writes the same time stamps.
    const auto start = std::chrono::system_clock::time_point(milliseconds(1'799'000'000'000LL));
    for (std::size_t i = from; i < from + count; ++i) {
      EvaluationRecord r{};
      r.hitVector = 0;
      r.freq = 300;
      // 8 and 21 share no factor, so any 21 records in a row take each offset from -10 to 10 once:
      // i = 0, 1, 2, 3 give -10, -2, 6, -7. The values are spread evenly and lie at most 10 from
      // `ampl`.
      r.ampl = static_cast<std::uint16_t>(ampl + static_cast<int>(i * 8 % 21) - 10);
      r.area = 500;
      r.vlen = 600;
      r.expt = 1000;
      // The time follows from i and not from the place within the call, so records written with
      // `from` 200 start 2 s after the first.
      out << EvaluationJsonLine(EvaluationJson(r), MillisecondTime(start + milliseconds(10 * i)));
    }
    return Path(name);
  }

  // A parameter file of SET0 in the calculation mode, in the form asked.
  std::string Table(const std::string& name, std::uint16_t calcMode, ParaFileForm form) const {
    SensorParameters p = DefaultSensorParameters();
    p.set(0).Calc_Mode = calcMode;
    // Three rows are in use, which is why the what-if output checked below goes from row 1 to row
    // 3.
    p.set(0).Max_Vector_No = 3;
    // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions that return
    // void.
    EXPECT_EQ(WriteParaFile(Path(name), p, form), 0);
    return Path(name);
  }

  // Read in binary, so that comparing two results shows a change of any byte, line ends included.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
};

TEST_F(EvidenceCommandsTest, ArgumentsAndFilesTheCommandsRefuse) {
  const std::string records = Records("run.jsonl", 50, 500);
  const std::string table = Table("table.ini", 1, ParaFileForm::Plain);
  // A value that is not a number, for the case of a table that opens but is refused.
  std::ofstream(Path("broken.ini")) << "[PSET0]\nPower = x\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* told;
  };
  // Status 2 stands for wrong arguments and 7 for files that cannot be used. The numbers lie just
  // outside the ranges: rows 0 and 22 around 1 to 21, coverages 49.9 and 100.1 around 50 to 100.
  const std::vector<Case> cases = {
      {{"what-if", "--records", records}, 2, "--table FILE is missing"},
      {{"what-if", "--table", table}, 2, "--records FILE is missing"},
      {{"what-if", "--table", table, "--records", records, "--set", "2"}, 2, "--set takes 0 or 1"},
      {{"what-if", "--table", table, "--records", records, "--row", "3"},
       2,
       "unknown option '--row' for what-if"},
      {{"what-if", "--table", table, "--records", Path("none.jsonl")}, 7, "cannot open"},
      {{"what-if", "--table", Path("broken.ini"), "--records", records}, 7, "refused"},
      {{"what-if", "--table", table, "--records", table}, 7, "not a recording of records"},
      {{"teach-assist", "--records", records}, 2, "--row N is missing"},
      {{"teach-assist", "--records", records, "--row", "0"}, 2, "from 1 to 21"},
      {{"teach-assist", "--records", records, "--row", "22"}, 2, "from 1 to 21"},
      {{"teach-assist", "--records", records, "--row", "1", "--coverage", "49.9"},
       2,
       "percentage of the records from 50 to 100"},
      {{"teach-assist", "--records", records, "--row", "1", "--coverage", "100.1"},
       2,
       "percentage of the records from 50 to 100"},
      {{"teach-assist", "--records", records, "--row", "1", "--seconds", "0"},
       2,
       "--seconds takes a time above 0"},
      {{"teach-assist", "--records", records, "--row", "1", "--write"}, 2, "give --table FILE"},
      {{"teach-assist", "--records", Path("none.jsonl"), "--row", "1"}, 7, "cannot open"},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " ...: " + c.told);
    ExpectOneErrorLine(r, c.status, c.told);
    // The message belongs on the error stream alone; a refused command must not leave half a
    // result on standard output.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(EvidenceCommandsTest, RecorderFileGivesCountsWithoutAgreementAndNothingForTheExposure) {
  std::string text = RecordFileHeader("01-03-2027", "14:05:09", 0.5, 4, 1.0f);
  for (const std::uint16_t ampl : {64, 70, 200, 64}) {
    EvaluationRecord r{};
    r.ampl = ampl;
    r.freq = 32;
    r.area = 100;
    r.expt = 2000;
    text += RecordFileLine(r);
  }
  // Written in binary to keep the recorder's line ends as they were built. The temporary stream is
  // closed when the statement ends, before the program opens the file.
  std::ofstream(Path("record.txt"), std::ios::binary) << text;
  // The start table's rows: AMPL 64 with TOL 4 catches 64, 64 and not 70, 200.
  const CliResult ampl = Cli({"what-if", "--table", Table("ampl.ini", 1, ParaFileForm::Plain),
                              "--records", Path("record.txt")});
  EXPECT_EQ(ampl.status, 0) << ampl.err;
  EXPECT_EQ(ampl.out,
            "row 1: 2 records (50.0 %)\n"
            "row 2: 0 records (0.0 %)\n"
            "row 3: 0 records (0.0 %)\n"
            "none: 2 records (50.0 %)\n"
            "agreement with the sensor: not known (the records do not carry the sensor's row)\n");
  // FREQ/AMPL and the exposure: the recorder's whole milliseconds are no row's unit.
  const CliResult expt = Cli({"what-if", "--table", Table("expt.ini", 4, ParaFileForm::Plain),
                              "--records", Path("record.txt"), "--json"});
  // A feature the records lack is no failure of the command: the status stays 0 and the JSON names
  // what is missing.
  EXPECT_EQ(expt.status, 0) << expt.err;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(expt.out)).object();
  EXPECT_TRUE(json["features_missing"].toBool()) << expt.out;
  EXPECT_EQ(json["missing"].toString(), "EXPT") << expt.out;
  EXPECT_FALSE(json["agreement"].toObject()["known"].toBool()) << expt.out;
}

TEST_F(EvidenceCommandsTest, ProposalIsWrittenIntoTheTableInTheFormItWasRead) {
  const std::string records = Records("run.jsonl", 400, 500);
  // Both forms go through the same steps, as writing a row must not turn one form into the other.
  for (const ParaFileForm form : {ParaFileForm::Plain, ParaFileForm::Whole}) {
    const bool whole = form == ParaFileForm::Whole;
    SCOPED_TRACE(whole ? "whole form" : "plain form");
    const std::string table = Table(whole ? "whole.ini" : "plain.ini", 1, form);
    // The state before is read back from the file and not taken from the values given to Table,
    // because a plain file does not carry every word.
    SensorParameters before = DefaultSensorParameters();
    ASSERT_FALSE(ReadParaFile(table, before).has_value());

    const CliResult r =
        Cli({"teach-assist", "--records", records, "--row", "2", "--table", table, "--write"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Lines out = SplitLines(r.out);
    ASSERT_EQ(out.whole.size(), 3u) << r.out;
    // The 400 records lie 10 ms apart, so they span 3.99 s, shown as 4.0. Their AMPL runs from 490
    // to 510, which is a middle of 500 with a tolerance of 10.
    EXPECT_EQ(out.whole[0].rfind("row 2: AMPL 500 TOL 10 from 400 records over 4.0 s", 0), 0u)
        << r.out;
    EXPECT_EQ(out.whole[1].rfind("  AMPL: median 500.0", 0), 0u) << r.out;
    EXPECT_EQ(out.whole[2],
              "written into " + table + " as row 2 of SET0 (the sensor was not touched)");

    SensorParameters after = DefaultSensorParameters();
    ASSERT_FALSE(ReadParaFile(table, after).has_value());
    EXPECT_EQ(after.source.fileWordsOnly, !whole);
    // Index 1 is row 2. The expected row starts from the old one, so the words other than AMPL and
    // TOL must have been left alone.
    TeachRow row = before.table(0)[1];
    row[AMPL] = 500;
    row[TOL] = 10;
    EXPECT_EQ(after.table(0)[1], row);
    // With the old row put back, the comparisons below show that nothing else in the sets or
    // tables was changed.
    after.table(0)[1] = before.table(0)[1];
    EXPECT_EQ(after.sets, before.sets);
    EXPECT_EQ(after.tables, before.tables);
  }
  // A plain file holds no VLEN: a VLEN mode's row is not written into it.
  const std::string vlen = Table("vlen.ini", 3, ParaFileForm::Plain);
  // Kept byte for byte, to show that a refused write leaves the file as it was.
  const std::string unchanged = Contents(vlen);
  const CliResult refused =
      Cli({"teach-assist", "--records", records, "--row", "1", "--table", vlen, "--write"});
  ExpectOneErrorLine(refused, 7, "carries no VLEN");
  EXPECT_EQ(Contents(vlen), unchanged);
}

TEST_F(EvidenceCommandsTest, TooFewOrSeparateGroupsGiveNoRow) {
  // 100 records over 1 s, of which the last 0.2 s hold 20.
  const std::string few = Records("few.jsonl", 100, 500);
  const CliResult all = Cli({"teach-assist", "--records", few, "--row", "1"});
  EXPECT_EQ(all.status, 0) << all.err;
  // The last record is at 0.99 s, so 0.19 s reaches back to the one at 0.80 s. With both ends
  // counted these are records 80 to 99, twenty of them and fewer than the 30 needed.
  const CliResult last = Cli({"teach-assist", "--records", few, "--row", "1", "--seconds", "0.19"});
  ExpectOneErrorLine(last, 14, "teach-assist: too few records, or not one group");
  EXPECT_EQ(last.out, "row 1: no proposal from 20 records over 0.2 s: at least 30 are needed\n");

  // Two groups of AMPL far apart: no row, a proposal for each.
  Records("two.jsonl", 200, 300);
  // Appended to the 200 records around 300 and carrying on their count, so the times run on from 2
  // s. AMPL now lies in 290 to 310 and 890 to 910 with nothing between.
  const std::string two = Records("two.jsonl", 100, 900, 200);
  const std::string table = Table("table.ini", 1, ParaFileForm::Plain);
  const std::string unchanged = Contents(table);
  const CliResult split =
      Cli({"teach-assist", "--records", two, "--row", "1", "--table", table, "--write"});
  ExpectOneErrorLine(split, 14,
                     "teach-assist: too few records, or not one group; nothing was written");
  const Lines out = SplitLines(split.out);
  // One line for the refusal and two for each cluster, so the proposals stand at indexes 1 and 3.
  // The ASSERT guards these accesses.
  ASSERT_EQ(out.whole.size(), 5u) << split.out;
  EXPECT_NE(out.whole[0].find("not one group but 2 clusters"), std::string::npos) << split.out;
  EXPECT_NE(out.whole[1].find("AMPL 300"), std::string::npos) << split.out;
  EXPECT_NE(out.whole[1].find("from 200 records"), std::string::npos) << split.out;
  EXPECT_NE(out.whole[3].find("AMPL 900"), std::string::npos) << split.out;
  // Even with --write given, a split recording must leave the table untouched.
  EXPECT_EQ(Contents(table), unchanged);
}

}  // namespace
