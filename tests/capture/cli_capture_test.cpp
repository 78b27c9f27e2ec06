// --capture FILE on the command line against the simulated sensor: the
// capture of a command, a file that cannot be made, and a capture whose
// writer was killed in the middle of a run.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "cli/cli_process.h"
#include "files/capture_file.h"
#include "support/sim_orders.h"
#include "support/sim_process.h"

namespace {

class CliCaptureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(); }
  static void TearDownTestSuite() { sim_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(sim_->started()) << sim_->error();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(sim_->command("fault clear"), "OK");
    ASSERT_EQ(sim_->command("log clear"), "OK");
  }

  std::vector<std::string> On(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort())});
    return args;
  }
  [[nodiscard]] QProcessEnvironment Env() const {
    return CliEnvironment(dir_.filePath("config").toStdString());
  }
  [[nodiscard]] std::string Path(const char* name) const {
    return dir_.filePath(name).toStdString();
  }

  static std::unique_ptr<SimProcess> sim_;
  QTemporaryDir dir_;
};

std::unique_ptr<SimProcess> CliCaptureTest::sim_;

// Every frame a request or its reply, in turn, each reply whole and answered.
void ExpectExchanges(const std::vector<CapturedFrame>& frames) {
  std::size_t wire = 0;
  for (const CapturedFrame& f : frames) {
    if (f.kind == CapturedKind::Note) continue;
    SCOPED_TRACE("frame " + std::to_string(wire));
    EXPECT_EQ(f.kind, wire % 2 == 0 ? CapturedKind::Sent : CapturedKind::Received);
    ASSERT_GE(f.bytes.size(), 8U);
    EXPECT_EQ(f.bytes[0], 0x55);
    EXPECT_EQ(f.bytes.size(), 8U + (f.bytes[4] | f.bytes[5] << 8));
    if (f.kind == CapturedKind::Received) {
      EXPECT_EQ(f.outcome, FrameOutcome::Answered);
    }
    ++wire;
  }
}

TEST_F(CliCaptureTest, ACommandsCaptureHoldsItsLineItsSensorAndEveryFrame) {
  const std::string path = Path("identify.pcapng");
  const CliResult r = RunCli(On({"--capture", path, "identify"}), Env());
  ASSERT_EQ(r.status, 0) << r.err;
  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_FALSE(read.cut);
  EXPECT_EQ(read.header.lineKind, "tcp");
  EXPECT_EQ(read.header.lineSettings, "127.0.0.1:" + std::to_string(sim_->tcpPort()));
  EXPECT_EQ(read.header.program.rfind("VELMAR-Vudad ", 0), 0U) << read.header.program;
  EXPECT_NE(read.identity.find("sensor.serial=1234"), std::string::npos) << read.identity;
  EXPECT_NE(read.identity.find("sensor.firmware=205"), std::string::npos) << read.identity;
  ExpectExchanges(read.frames);
  // The requests are the orders the sensor received, in order.
  std::string orders;
  for (const CapturedFrame& f : read.frames) {
    if (f.kind != CapturedKind::Sent) continue;
    if (!orders.empty()) orders += ' ';
    orders += std::to_string(f.bytes[1]) + ":" + std::to_string(f.bytes[2] | f.bytes[3] << 8);
  }
  EXPECT_EQ(orders, SimOrders(*sim_));
  // Times count up from the first frame.
  ASSERT_FALSE(read.frames.empty());
  EXPECT_EQ(read.frames.front().microseconds, 0);
  for (std::size_t i = 1; i < read.frames.size(); ++i) {
    EXPECT_GE(read.frames[i].microseconds, read.frames[i - 1].microseconds);
  }
}

TEST_F(CliCaptureTest, ACaptureThatCannotBeMadeSendsNothing) {
  const CliResult r = RunCli(On({"--capture", Path("no-such-folder/x.pcapng"), "identify"}), Env());
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("cannot write the capture"), std::string::npos) << r.err;
  EXPECT_EQ(SimOrders(*sim_), "");
  const CliResult empty = RunCli(On({"--capture", "", "identify"}), Env());
  EXPECT_EQ(empty.status, 2) << empty.err;
}

// Killed at any moment, the writer leaves a capture that reads up to its
// last whole frame.
TEST_F(CliCaptureTest, ACaptureOfAKilledRunReadsUpToItsLastWholeFrame) {
  const std::string path = Path("killed.pcapng");
  CliProcess run(On({"--capture", path, "run"}), Env());
  ASSERT_TRUE(run.WaitForLines(200));
  // Some blocks of the run are in the file, more on their way.
  ASSERT_TRUE(run.WaitForFileSize(path, 20'000));
  run.Stop(SIGKILL);
  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_NE(read.identity.find("sensor.serial=1234"), std::string::npos);
  EXPECT_GT(read.frames.size(), 100U);
  ExpectExchanges(read.frames);
  if (read.cut) {
    EXPECT_LT(read.cutAt, std::filesystem::file_size(path));
  }
}

}  // namespace
