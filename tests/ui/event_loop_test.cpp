// Event processing from inside long operations. Only what happens is checked
// here; how little processor time a wait costs is measured by the benchmark.
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <array>
#include <chrono>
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
