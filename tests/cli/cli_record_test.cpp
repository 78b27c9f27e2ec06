// The recorder file of the command line against the window's own recorder:
// the same sensor records give the same bytes. Both record from the
// simulator started afresh with its surface frozen, so each sample carries
// the same features and the sensor's record counter from 0 on.

#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/main_window.h"
#include "cli/cli_process.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "recorder/recorder_expect.h"
#include "support/connect_fixture.h"

namespace {

constexpr int kHeaderLines = 6;

class CliRecordTest : public ConnectTest, public testing::WithParamInterface<SimTransport> {
 protected:
  static void SetUpTestSuite() { StartSuite({}); }

  void SetUp() override {
    ConnectTest::SetUp();
    Freeze();
  }

  // The simulator as it starts, its surface held at one moment.
  static void Freeze() {
    Sim("state reset");
    Sim("surface freeze");
    Sim("surface at 100");
  }

  static std::vector<std::string> On(std::vector<std::string> command) {
    std::vector<std::string> args =
        GetParam() == SimTransport::Tcp
            ? std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort())}
            : std::vector<std::string>{"--serial", sim_->ptyPath()};
    args.insert(args.end(), command.begin(), command.end());
    return args;
  }
  static QProcessEnvironment Env() { return CliEnvironment(dir_.string()); }
  static std::string File(const std::string& name) {
    return (dir_ / (name + (GetParam() == SimTransport::Tcp ? "-tcp.dat" : "-pty.dat"))).string();
  }

  // The window's recorder, polled: its start button pressed on the recorder page.
  void WindowRecords(const std::string& file, double increment, int samples) {
    StartConnectedBy(GetParam());
    rec_fname = file;
    std::filesystem::remove(file);
    SetCtrlVal(pRec, REC_NUMinctime, increment);
    SetCtrlVal(pRec, REC_NUMsample, samples);
    Click(pRec, REC_CBTNStartRecord);
    ASSERT_EQ(Status(), "Data-Recorder completed successfully!");
  }
};

// The header's date and time lines as they must look, their values made equal.
std::string WithoutStartTime(const std::string& file) {
  static const std::regex start("^Date:\t\\d\\d-\\d\\d-\\d{4}\r\nTime:\t\\d\\d:\\d\\d:\\d\\d\r\n");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(file, m, start)) << file.substr(0, 40);
  return std::regex_replace(file, start, "Date:\tD\r\nTime:\tT\r\n",
                            std::regex_constants::format_first_only);
}

std::vector<std::string> SamplesOf(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", at)) {
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(at, file.size()) << "a line without its end";
  if (lines.size() >= kHeaderLines) lines.erase(lines.begin(), lines.begin() + kHeaderLines);
  return lines;
}

TEST_P(CliRecordTest, PolledFileIsTheWindowsByteForByte) {
  const std::string cli = File("cli");
  const CliResult r =
      RunCli(On({"record", "--out", cli, "--samples", "4", "--interval", "0.25"}), Env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;

  Freeze();
  const std::string window = File("window");
  WindowRecords(window, 0.25, 4);

  const std::string cliBytes = FileBytes(cli);
  EXPECT_EQ(SamplesOf(cliBytes).size(), 4u);
  EXPECT_EQ(WithoutStartTime(cliBytes), WithoutStartTime(FileBytes(window)));
}

TEST_P(CliRecordTest, TriggerModeTakesTheRecordsTheSensorSends) {
  // The frozen record, as run reads it: the lines' features.
  const CliResult one = RunCli(On({"run", "--count", "1", "--format", "jsonl"}), Env());
  ASSERT_EQ(one.status, 0) << one.err;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object();
  EvaluationRecord frozen{};
  frozen.ampl = static_cast<std::uint16_t>(o["ampl"].toInt());
  frozen.freq = static_cast<std::uint16_t>(o["freq"].toInt());
  frozen.expt = static_cast<std::uint16_t>(o["expt"].toInt());
  frozen.area = static_cast<std::uint16_t>(o["area"].toInt());

  const std::string cli = File("trigger");
  // The sensor in trigger mode, its own frames held back while the command
  // line identifies it and reads its set: none can meet an exchange of the start.
  Sim("fault drop order 8 always");
  Sim(WithRs232Mode(sim_->command("get ram 0"), 1));
  CliProcess record(On({"record", "--trigger", "--samples", "5", "--out", cli}), Env());
  ASSERT_TRUE(record.WaitForFileLines(cli, kHeaderLines));
  Sim("fault clear");
  const CliResult r = record.Wait();
  Sim(WithRs232Mode(sim_->command("get ram 0"), 0));
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string bytes = FileBytes(cli);
  const std::string header = WithoutStartTime(bytes).substr(0, 100);
  // The window's header says 32000; once closed, the file says what it holds.
  EXPECT_NE(header.find("Time-Increment[s]:\t0\r\nNumber of Samples:\t5\r\n"), std::string::npos)
      << header;
  const unsigned first = FirstCounter(bytes);
  EXPECT_EQ(WithoutStartTime(bytes).substr(WithoutStartTime(bytes).find("M-VALUE")),
            "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n" + ExpectedLines(frozen, first, 5));
}

TEST_P(CliRecordTest, SigtermEndsARecordingWithWholeLinesOnTheDisk) {
  const std::string polled = File("stopped");
  CliProcess record(On({"record", "--out", polled, "--samples", "30000", "--interval", "0"}),
                    Env());
  ASSERT_TRUE(record.WaitForFileSize(polled, 4000));
  const CliResult r = record.Stop(SIGTERM);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const std::vector<std::string> lines = SamplesOf(FileBytes(polled));
  EXPECT_GT(lines.size(), 50u);
  static const std::regex sample("^\\d+\t\\d+\t\\d+\t\\d+\t\\d+$");
  for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, sample)) << line;

  // Waiting for records that do not come (the sensor sends by itself, but
  // nothing triggers it), the request still ends it at once: the header alone,
  // which says so.
  const std::string waiting = File("waiting");
  Sim("fault drop order 8 always");
  Sim(WithRs232Mode(sim_->command("get ram 0"), 1));
  CliProcess trigger(On({"record", "--trigger", "--out", waiting}), Env());
  ASSERT_TRUE(trigger.WaitForFileLines(waiting, kHeaderLines));
  const CliResult t = trigger.Stop(SIGINT);
  Sim(WithRs232Mode(sim_->command("get ram 0"), 0));
  EXPECT_EQ(t.status, 0) << t.err;
  const std::string bytes = FileBytes(waiting);
  EXPECT_TRUE(SamplesOf(bytes).empty());
  EXPECT_NE(bytes.find("\r\nNumber of Samples:\t0\r\n"), std::string::npos) << bytes;
}

TEST_P(CliRecordTest, ALineTheSensorEndsEndsATriggerRecording) {
  // Trigger mode asks nothing, so only the line's end can tell that no record will come.
  if (GetParam() == SimTransport::Pty) GTEST_SKIP() << "the simulator cannot hang up a serial line";
  const std::string file = File("ended");
  Sim("fault drop order 8 always");
  Sim(WithRs232Mode(sim_->command("get ram 0"), 1));
  CliProcess record(On({"record", "--trigger", "--out", file}), Env());
  ASSERT_TRUE(record.WaitForFileLines(file, kHeaderLines));
  Sim("fault clear");
  Sim("fault close order 8 count 1");
  const CliResult r = record.Wait();
  Sim("fault clear");
  Sim(WithRs232Mode(sim_->command("get ram 0"), 0));
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("the sensor closed the connection"), std::string::npos) << r.err;
  const std::string bytes = FileBytes(file);
  EXPECT_NE(
      bytes.find("\r\nNumber of Samples:\t" + std::to_string(SamplesOf(bytes).size()) + "\r\n"),
      std::string::npos)
      << bytes;
}

TEST_P(CliRecordTest, StoppedEarlyTheHeaderGivesTheSamplesTaken) {
  // Written through a link, as get writes a parameter file: the link stays,
  // the file it points to is replaced.
  const std::string target = File("early-target");
  const std::string link = File("early-link");
  std::filesystem::remove(link);
  std::ofstream(target) << "an older recording\r\n";
  std::filesystem::create_symlink(target, link);

  CliProcess record(On({"record", "--out", link, "--samples", "100", "--interval", "0.3"}), Env());
  ASSERT_TRUE(record.WaitForFileLines(target, kHeaderLines + 2));
  const CliResult r = record.Stop(SIGINT);
  EXPECT_EQ(r.status, 0) << r.err;

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  const std::string bytes = FileBytes(target);
  const std::size_t taken = SamplesOf(bytes).size();
  EXPECT_GE(taken, 2u);
  EXPECT_LT(taken, 100u);
  EXPECT_NE(bytes.find("\r\nNumber of Samples:\t" + std::to_string(taken) + "\r\n"),
            std::string::npos)
      << bytes;
  EXPECT_EQ(bytes.find("older"), std::string::npos) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Transports, CliRecordTest,
                         testing::Values(SimTransport::Tcp, SimTransport::Pty),
                         [](const testing::TestParamInfo<SimTransport>& info) {
                           return std::string(info.param == SimTransport::Tcp ? "Tcp" : "Pty");
                         });

}  // namespace
