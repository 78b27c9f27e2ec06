// The simulator on its pseudo-terminal: the serial case.

#include <unistd.h>

#include <chrono>
#include <thread>

#include "sim_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drives the simulator's serial side: a SimPty test opens the pseudo-terminal as a second Wire
// beside the TCP line of SimSuite, and uses Command to inspect or disturb the simulator meanwhile.
// The base fixture is set up before the terminal is opened, and the terminal is closed before the
// base is torn down. The pacing and link tests start simulators of their own, because they need
// other arguments.
class SimPty : public SimSuite {
 protected:
  void SetUp() override {
    SimSuite::SetUp();
    pty_.emplace(Wire::Pty(Sim().ptyPath()));
    ASSERT_TRUE(pty_->ok()) << Sim().ptyPath();
    // Bytes still waiting on the terminal would otherwise be read as the first reply.
    pty_->Drain(50);
  }
  void TearDown() override {
    pty_.reset();
    SimSuite::TearDown();
  }
  Wire& Pty() { return *pty_; }

  std::optional<Wire> pty_;
};

TEST_F(SimPty, AnswersLikeOverTcp) {
  EXPECT_EQ(Pty().Exchange(kEchoRequest), kEchoReply);
  EXPECT_EQ(Pty().Exchange(kHardwareRequest).size(), 36u);
  EXPECT_EQ(Pty().Exchange({0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3D}), kDamagedReply);
  Bytes noisy(kEchoRequest.begin(), kEchoRequest.end());
  // The 0x55 right before the real start byte is a false start; the request behind it must still
  // be found.
  noisy.insert(noisy.begin(), {0x00, 0x13, 0x55});
  EXPECT_EQ(Pty().Exchange(noisy), kEchoReply);
  EXPECT_EQ(Pty().Exchange(MakeRequest(2, 3)).size(), 504u);
  // Both lines serve at once.
  EXPECT_EQ(Line().Exchange(kEchoRequest), kEchoReply);
}

TEST_F(SimPty, BaudRateChangeIsVisible) {
  EXPECT_EQ(Pty().Exchange(MakeRequest(190, 0)), MakeRequest(190, 0));
  EXPECT_EQ(Command("get baud"), "OK 0 9600");
  EXPECT_EQ(Pty().Exchange(MakeRequest(190, 4)), MakeRequest(190, 4));
  EXPECT_EQ(Command("get baud"), "OK 4 115200");
}

TEST_F(SimPty, TriggerModeWritesFramesToTheLine) {
  Bytes set = Data(Pty().Exchange(MakeRequest(2, 0)));
  ASSERT_EQ(set.size(), 44u);
  set[34] = 1;
  ASSERT_EQ(Pty().Exchange(MakeRequest(1, 0, set)), MakeRequest(1, 0));
  for (int i = 0; i < 3; ++i) {
    const Bytes f = Pty().ReadFrame(1000);
    ASSERT_EQ(f.size(), 98u);
    EXPECT_EQ(f[1], 8);
  }
  // Back to the default set, whose byte 34 is 0, so the frames stop.
  ASSERT_EQ(Command("state reset"), "OK");
}

TEST_F(SimPty, CloseFaultForgetsButKeepsTheLine) {
  ASSERT_EQ(Command("fault close order 5"), "OK close order 5 count 1");
  // Count 1 is used up here; the same open Wire then gets its reply.
  EXPECT_EQ(Pty().Exchange(kEchoRequest, 500), Bytes{});
  EXPECT_EQ(Pty().Exchange(kEchoRequest), kEchoReply);
}

TEST(SimPtyPacing, SpendsTheWireTimeOfTheBaudRate) {
  const std::string link = ::testing::TempDir() + "velmar-sim-pty-link";
  SimProcess sim({"--pace", "--baud", "0", "--pty-link", link});
  ASSERT_TRUE(sim.started()) << sim.error();
  Wire line = Wire::Pty(link);
  ASSERT_TRUE(line.ok());
  // 520 bytes at 9600 baud take about 0.54 s.
  const auto t0 = Clock::now();
  EXPECT_EQ(line.Exchange(MakeRequest(9, 0)).size(), 520u);
  // Ten bits per byte: 5200 / 9600 = 0.54 s. The limit leaves some slack.
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(450));
  // The acknowledgement still goes at the old rate; the new one holds afterwards.
  EXPECT_EQ(line.Exchange(MakeRequest(190, 4)), MakeRequest(190, 4));
  // The switch follows once the last byte has left the line.
  std::string baud;
  for (int i = 0; i < 50 && baud != "OK 4 115200"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    baud = sim.command("get baud");
  }
  EXPECT_EQ(baud, "OK 4 115200");
  EXPECT_EQ(line.Exchange(MakeRequest(9, 0)).size(), 520u);
}

TEST(SimPtyLink, LinkGoesWithTheSimulator) {
  const std::string link = ::testing::TempDir() + "velmar-sim-pty-link2";
  {
    // The inner block ends the simulator before the path is looked at again.
    SimProcess sim({"--pty-link", link});
    ASSERT_TRUE(sim.started()) << sim.error();
    EXPECT_EQ(::access(link.c_str(), F_OK), 0);
  }
  EXPECT_NE(::access(link.c_str(), F_OK), 0);
}

}  // namespace
