// Event processing from inside long operations. Only what happens is checked
// here; how little processor time a wait costs is measured by the benchmark.
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/events.h"
#include "ui/utility.h"

namespace {

// A safety net so that a fault shows as a failure instead of a hung test.
template <typename Done>
bool LoopUntil(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    ProcessSystemEvents();
  }
  return true;
}

TEST(ProcessSystemEvents, RunsPendingTimersAndPostedCalls) {
  bool timer = false, posted = false;
  QTimer::singleShot(0, [&timer] { timer = true; });
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
  ProcessSystemEvents();
  EXPECT_TRUE(timer);
  EXPECT_TRUE(posted);
}

TEST(ProcessSystemEvents, ALoopAroundItEndsWhenATimerFires) {
  bool fired = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
  timer.start(30);
  EXPECT_TRUE(LoopUntil([&fired] { return fired; }));
}

TEST(ProcessSystemEvents, CallbacksPostedDuringALoopRunInOrder) {
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&order, i] { order.push_back(i); }, Qt::QueuedConnection);
  }
  EXPECT_TRUE(LoopUntil([&order] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_.data()), 0); }
  ~Pipe() {
    for (int fd : fds_) ::close(fd);
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }

 private:
  std::array<int, 2> fds_{-1, -1};
};

TEST(ProcessSystemEvents, WakeFdKeepsTheLoopGoing) {
  Pipe pipe;
  RegisterWakeFd(pipe.readEnd());
  RegisterWakeFd(pipe.readEnd());  // a second registration changes nothing
  const char byte = 'x';
  ASSERT_EQ(::write(pipe.writeEnd(), &byte, 1), 1);
  // The byte stays unread, as when the reader is busy: the readable descriptor
  // must neither block event processing nor starve the timers.
  ProcessSystemEvents();
  bool fired = false;
  QTimer::singleShot(20, [&fired] { fired = true; });
  EXPECT_TRUE(LoopUntil([&fired] { return fired; }));

  char got = 0;
  EXPECT_EQ(::read(pipe.readEnd(), &got, 1), 1);
  EXPECT_EQ(got, 'x');
  UnregisterWakeFd(pipe.readEnd());
  UnregisterWakeFd(pipe.readEnd());
  ProcessSystemEvents();
}

// A wait with a deadline sleeps until something happens, not on a tick: a
// loop around it until the deadline makes few passes. A descriptor that stays
// readable wakes it at most about once a millisecond.
TEST(WaitForSystemEvents, SleepsUntilTheDeadlineOrTheNextEvent) {
  const auto passesUntil = [](double seconds) {
    const double end = Timer() + seconds;
    int passes = 0;
    for (double left = seconds; left > 0.0; left = end - Timer()) {
      WaitForSystemEvents(left);
      ++passes;
    }
    return passes;
  };
  EXPECT_LT(passesUntil(0.2), 20) << "a millisecond tick makes about 200";

  Pipe pipe;
  RegisterWakeFd(pipe.readEnd());
  std::thread writer([&pipe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const char byte = 'x';
    EXPECT_EQ(::write(pipe.writeEnd(), &byte, 1), 1);
  });
  const double t0 = Timer();
  while (Timer() - t0 < 10.0) {
    WaitForSystemEvents(10.0 - (Timer() - t0));
    pollfd p{pipe.readEnd(), POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) break;
  }
  writer.join();
  EXPECT_LT(Timer() - t0, 5.0) << "the descriptor woke the wait";

  // The byte stays unread: the wait neither spins nor starves.
  const int passes = passesUntil(0.1);
  EXPECT_LT(passes, 1000);
  UnregisterWakeFd(pipe.readEnd());
}

TEST(RunUserInterface, ReturnsTheCodeGivenToQuit) {
  QTimer::singleShot(0, [] { QuitUserInterface(7); });
  EXPECT_EQ(RunUserInterface(), 7);
}

// A close during start-up asks to quit before the loop runs: the loop then
// ends at once, with that code, and only once.
TEST(RunUserInterface, AQuitBeforeTheLoopEndsItAtOnce) {
  QuitUserInterface(3);
  EXPECT_EQ(RunUserInterface(), 3);
  QTimer::singleShot(10, [] { QuitUserInterface(4); });
  EXPECT_EQ(RunUserInterface(), 4) << "the early quit is used up";
}

}  // namespace
