// Reconnecting by itself after the line was lost during RUN or VIDEO, against
// the simulated sensor killed and started again on the same TCP port: the
// countdown and its growing pauses, the loop resumed with the same sensor and
// not with another one, STOP, DISCONNECT, CONNECT, the box taken off and the
// window's close ending the retrying, and no retrying where the option is off
// or the sensor is still there.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/reconnect.h"
#include "app/run_loop.h"
#include "app/video_loop.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "support/connect_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// One second of the countdown in the tests: long enough for the simulator to
// come back between two tries, short enough that pauses of 1, 2 and 4 s pass
// quickly.
constexpr int kSecondMs = 40;
constexpr int kWaitMs = 20000;
constexpr std::uint64_t kShownBeforeLoss = 3;

const char* const kVersion = "VELMAR-PX3.V2   build";

std::string Countdown(int seconds) {
  return std::string(kReconnectCountdown) + std::to_string(seconds) + " s";
}

// Calls check every few milliseconds while events run, also inside a loop
// the program runs meanwhile, until it returns true.
class EveryFewMs {
 public:
  explicit EveryFewMs(std::function<bool()> check) : check_(std::move(check)) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (check_()) timer_.stop();
    });
    timer_.start(5);
  }
  [[nodiscard]] bool done() const { return !timer_.isActive(); }

 private:
  std::function<bool()> check_;
  QTimer timer_;
};

bool WaitUntil(const std::function<bool()>& done) {
  const double start = Timer();
  while (!done()) {
    if ((Timer() - start) * 1000.0 > kWaitMs) return false;
    ProcessSystemEvents();
  }
  return true;
}

int Button(LoopKind loop) {
  return loop == LoopKind::Run ? PANEL_BTNRun : PANEL_BTNVideo;
}

// How far the loop has come: records shown or passes drawn.
std::uint64_t Progress(LoopKind loop) {
  return loop == LoopKind::Run ? runRecords : videoPasses;
}

class ReconnectTest : public ConnectTest {
 protected:
  void SetUp() override {
    // A test before may have left the sensor gone, or another one in its place.
    if (sim_ != nullptr && !sim_->started()) {
      ASSERT_TRUE(sim_->restart()) << sim_->error();
    }
    ConnectTest::SetUp();
    SetReconnectSecond(kSecondMs);
  }
  void TearDown() override {
    ConnectTest::TearDown();
    SetReconnectSecond(0);
    // The next test starts with the simulator as the suite started it.
    if (simChanged_) sim_->kill();
  }

  // Connected over TCP with the option as given, the loop runs until a few
  // records or passes have been shown, then the sensor goes: killed, or
  // silent for the next record request. Returns once the loop has ended.
  void RunUntilTheSensorIsLost(LoopKind loop, bool option, bool killed = true) {
    StartConnectedBy(SimTransport::Tcp);
    ASSERT_EQ(tcp_con, 1) << Log();
    SetCtrlVal(pConn, CONN_CHECKreconnect, option ? 1 : 0);
    const std::uint64_t start = Progress(loop);
    EveryFewMs loss([&] {
      if (stop_flag != LOOP_RUNNING || Progress(loop) < start + kShownBeforeLoss) return false;
      if (killed) {
        sim_->kill();
        simChanged_ = true;
      } else {
        Sim("fault drop order 8 count 1");
      }
      return true;
    });
    Click(pPA, Button(loop));
    ASSERT_TRUE(loss.done()) << Status();
    ASSERT_NE(stop_flag, LOOP_RUNNING);
    lostAt_ = Progress(loop);
  }

  // The simulator back on its port, as it was or with other arguments.
  void SensorBack(const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(sim_->restart(args)) << sim_->error();
    simChanged_ = true;
  }

  // Waits until the loop runs again and has shown a few records or passes,
  // then clicks STOP. True when it did.
  static bool ResumedAndStopped(LoopKind loop) {
    const std::uint64_t mark = Progress(loop);
    EveryFewMs stopper([&] {
      if (stop_flag != LOOP_RUNNING || Progress(loop) < mark + kShownBeforeLoss) return false;
      Click(pPA, PANEL_BTNStop);
      return true;
    });
    return WaitUntil([&] { return stopper.done() && stop_flag != LOOP_RUNNING; });
  }

  // Lets events run while n seconds of the countdown pass: a try due
  // meanwhile has been made by then, as timers fire in the order they are
  // due. A loop that starts meanwhile is stopped and told.
  bool LoopStartedWithin(int n) {
    bool started = false;
    EveryFewMs guard([&] {
      if (stop_flag == LOOP_RUNNING) {
        started = true;
        Click(pPA, PANEL_BTNStop);
      }
      return false;
    });
    QTimer passed;
    passed.setSingleShot(true);
    passed.setTimerType(Qt::PreciseTimer);
    passed.start(n * kSecondMs);
    EXPECT_TRUE(WaitUntil([&] { return !passed.isActive(); }));
    return started;
  }

  bool simChanged_ = false;
  std::uint64_t lostAt_ = 0;
};

struct Loss {
  LoopKind loop;
  bool killed;  // else the sensor stays connected and leaves one request unanswered
  const char* name;
};

class ReconnectResumeTest : public ReconnectTest, public testing::WithParamInterface<Loss> {};

TEST_P(ReconnectResumeTest, TheLoopResumesOnceTheSameSensorIsBack) {
  const Loss loss = GetParam();
  RunUntilTheSensorIsLost(loss.loop, true, loss.killed);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Reconnecting());
  EXPECT_EQ(Status(), Countdown(1));
  // STOP ends the retrying: it stays usable though the line has gone.
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNStop));
  if (loss.killed) SensorBack();

  ASSERT_TRUE(ResumedAndStopped(loss.loop)) << Log();
  EXPECT_FALSE(Reconnecting());
  EXPECT_EQ(tcp_con, 1);
  const std::string loop = loss.loop == LoopKind::Run ? "RUN" : "VIDEO";
  const std::string log = Log();
  const auto countdown = log.find(Countdown(1));
  EXPECT_NE(log.find("TRY TO CONNECT! ...", countdown), std::string::npos) << log;
  EXPECT_NE(log.find("Reconnected to sensor serial 1234 - " + loop + " resumed", countdown),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Losses, ReconnectResumeTest,
                         testing::Values(Loss{LoopKind::Run, true, "RunSensorKilled"},
                                         Loss{LoopKind::Video, true, "VideoSensorKilled"},
                                         Loss{LoopKind::Run, false, "RunSensorSilent"}),
                         [](const testing::TestParamInfo<Loss>& info) { return info.param.name; });

TEST_F(ReconnectTest, CountsDownEachSecondAndWaitsLongerAfterEachFailedTry) {
  RunUntilTheSensorIsLost(LoopKind::Run, true);
  if (HasFatalFailure()) return;
  // Between two passes of event processing at most one tick comes, so every
  // second of every countdown is seen.
  std::vector<std::string> shown;
  std::string last;
  const auto look = [&] {
    const std::string status = Status();
    if (status != last && status.starts_with(kReconnectCountdown)) shown.push_back(status);
    last = status;
  };
  look();
  // Two tries fail against the closed port; the sensor comes back during the
  // third countdown.
  ASSERT_TRUE(WaitUntil([&] {
    look();
    return last == Countdown(4);
  })) << Log();
  SensorBack();
  EveryFewMs watch([&] {
    look();
    return false;
  });
  ASSERT_TRUE(ResumedAndStopped(LoopKind::Run)) << Log();
  const std::vector<std::string> expected = {Countdown(1), Countdown(2), Countdown(1), Countdown(4),
                                             Countdown(3), Countdown(2), Countdown(1)};
  EXPECT_EQ(shown, expected);
  // The log has each countdown once, as it starts, and the tries between.
  const std::string log = Log();
  const auto first = log.find(Countdown(1));
  const auto second = log.find(Countdown(2), first);
  const auto third = log.find(Countdown(4), second);
  EXPECT_NE(third, std::string::npos) << log;
  EXPECT_NE(log.find("connection refused", first), std::string::npos) << log;
  EXPECT_EQ(log.find(Countdown(3)), std::string::npos) << log;
}

TEST_F(ReconnectTest, ADifferentSensorStaysConnectedAndTheLoopDoesNotResume) {
  RunUntilTheSensorIsLost(LoopKind::Run, true);
  if (HasFatalFailure()) return;
  SensorBack({"--serial", "4321"});
  ASSERT_TRUE(WaitUntil([] { return !Reconnecting(); })) << Log();
  const std::string why =
      "Reconnected to a different sensor (serial 4321, was 1234) - RUN not resumed";
  EXPECT_EQ(Status(), why);
  EXPECT_NE(Log().find(kVersion + std::string("\nSerial-No:4321\n\n") + why), std::string::npos)
      << Log();
  EXPECT_FALSE(LoopStartedWithin(3));
  EXPECT_EQ(runRecords, lostAt_);
  // Connected and identified: the sensor buttons are there for the operator.
  EXPECT_EQ(tcp_con, 1);
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNVideo));
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNGet));
}

// A sensor of a family the program does not take is refused once, with its
// message; trying again would only show the message again.
TEST_F(ReconnectTest, ASensorRefusedForItsFamilyEndsTheRetrying) {
  RunUntilTheSensorIsLost(LoopKind::Run, true);
  if (HasFatalFailure()) return;
  dialogs_.clear();
  SensorBack({"--family", "K-VEX-NA"});
  ASSERT_TRUE(WaitUntil([] { return !Reconnecting(); })) << Log();
  const std::string why = "Reconnected to a sensor this program does not take - RUN not resumed";
  EXPECT_EQ(Status(), why);
  EXPECT_NE(Log().find(why), std::string::npos) << Log();
  ASSERT_EQ(dialogs_.size(), 1U);
  EXPECT_EQ(dialogs_[0].text,
            "Incompatible hardware detected!\nPlease use K-VEX-NA-Vudad software version!");
  EXPECT_FALSE(LoopStartedWithin(3));
  EXPECT_EQ(runRecords, lostAt_);
  EXPECT_TRUE(Dimmed(pPA, PANEL_BTNSend));
}

struct EndingClick {
  int control;
  bool duringTry;  // else during the countdown
  const char* status;
  int identifications;  // after the click, all told
  const char* name;
};

class ReconnectEndTest : public ReconnectTest, public testing::WithParamInterface<EndingClick> {};

// The sensor is back before the click, so a try that still came would
// reconnect and resume.
TEST_P(ReconnectEndTest, TheClickEndsTheRetrying) {
  const EndingClick click = GetParam();
  RunUntilTheSensorIsLost(LoopKind::Run, true);
  if (HasFatalFailure()) return;
  const int panel = click.control == PANEL_BTNStop ? pPA : pConn;
  SensorBack();
  if (click.duringTry) {
    // The try holds the line while it identifies the sensor.
    EveryFewMs clicker([&] {
      if (!Reconnecting() || !SensorLineBusy()) return false;
      Click(panel, click.control);
      return true;
    });
    ASSERT_TRUE(WaitUntil([&] { return clicker.done() && !SensorLineBusy(); }));
  } else {
    ASSERT_EQ(Status(), Countdown(1));
    // The check box is clicked off.
    if (click.control == CONN_CHECKreconnect) SetCtrlVal(pConn, CONN_CHECKreconnect, 0);
    Click(panel, click.control);
  }
  EXPECT_FALSE(Reconnecting());
  EXPECT_FALSE(LoopStartedWithin(4));
  EXPECT_EQ(runRecords, lostAt_);
  EXPECT_EQ(Status(), click.status);
  const std::string orders = Orders();
  int echoes = 0;
  for (auto at = orders.find("5:0"); at != std::string::npos; at = orders.find("5:0", at + 1)) {
    ++echoes;
  }
  EXPECT_EQ(echoes, click.identifications) << orders;
  EXPECT_EQ(tcp_con, click.identifications > 0 ? 1 : 0);
  // Without a line the sensor buttons stay dimmed, STOP with them.
  if (tcp_con == 0) {
    EXPECT_TRUE(Dimmed(pPA, PANEL_BTNStop));
    EXPECT_TRUE(Dimmed(pPA, PANEL_BTNVideo));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ReconnectEndTest,
    testing::Values(
        EndingClick{PANEL_BTNStop, false, "Data-Transfer Stopped!", 0, "StopInTheCountdown"},
        EndingClick{CONN_CBTNDisconnect, false, "SENSOR DISCONNECTED!", 0,
                    "DisconnectInTheCountdown"},
        EndingClick{CONN_CBTNTryToConnect, false, kVersion, 1, "ConnectInTheCountdown"},
        EndingClick{CONN_CHECKreconnect, false, "Reconnecting ended", 0, "OptionOffInTheCountdown"},
        // The try finishes its CONNECT, and nothing more.
        EndingClick{PANEL_BTNStop, true, kVersion, 1, "StopDuringATry"}),
    [](const testing::TestParamInfo<EndingClick>& info) { return info.param.name; });

TEST_F(ReconnectTest, ClosingTheWindowEndsTheRetrying) {
  RunUntilTheSensorIsLost(LoopKind::Run, true);
  if (HasFatalFailure()) return;
  QTimer::singleShot(0, [] { DeliverEvent(pPA, 0, EVENT_CLOSE); });
  EXPECT_EQ(RunUserInterface(), 0);
  SensorBack();
  EXPECT_FALSE(LoopStartedWithin(4));
  EXPECT_FALSE(Reconnecting());
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(Orders(), "");
}

// An error reply and a damaged reply come from a sensor that is there; and
// with the option off a lost line ends the loop as it always has.
TEST_F(ReconnectTest, NoRetryingForASensorStillThereOrWithTheOptionOff) {
  StartConnectedBy(SimTransport::Tcp);
  SetCtrlVal(pConn, CONN_CHECKreconnect, 1);
  for (const char* fault :
       {"fault error 3 order 8 count 1", "fault corrupt-data order 8 count 1"}) {
    SCOPED_TRACE(fault);
    Sim(fault);
    Click(pPA, PANEL_BTNRun);
    EXPECT_EQ(stop_flag, LOOP_FAILED);
    EXPECT_FALSE(Reconnecting());
    EXPECT_EQ(Status(), "Timeout RS232 Line!");
    EXPECT_EQ(tcp_con, 1);
  }
  ShutDown();

  RunUntilTheSensorIsLost(LoopKind::Run, false);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(Reconnecting());
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  SensorBack();
  EXPECT_FALSE(LoopStartedWithin(3));
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(Orders(), "");
}

}  // namespace
