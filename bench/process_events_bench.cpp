// Processor time of a loop that waits with ProcessSystemEvents, as every
// request/reply exchange does: the loop runs until a timer two seconds away
// fires, and prints CPU seconds per wall second (goal: at most 0.05). For
// comparison it runs the same wait as a naive loop that processes events
// without waiting.
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "loop_measures.h"
#include "ui/events.h"

namespace {

constexpr int kWaitMs = 2000;

struct Figure {
  double cpu = 0;
  double wall = 0;
  long passes = 0;
};

// Waits for a timer kWaitMs away, calling pass() until it fires.
Figure Measure(const std::function<void()>& pass) {
  bool fired = false;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
  Figure f;
  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  timer.start(kWaitMs);
  while (!fired) {
    pass();
    ++f.passes;
  }
  f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  f.cpu = CpuSeconds() - cpu0;
  return f;
}

void Print(const char* what, const Figure& f) {
  std::printf("%-34s cpu %.3f s  wall %.3f s  cpu/wall %.4f  passes %ld\n", what, f.cpu, f.wall,
              f.cpu / f.wall, f.passes);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ProcessSystemEvents();  // let start-up work settle before measuring

  const Figure waiting = Measure([] { ProcessSystemEvents(); });
  const Figure spinning = Measure([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  Print("ProcessSystemEvents loop", waiting);
  Print("naive processEvents loop", spinning);

  // A wake descriptor that stays readable (bytes nobody takes, as a serial
  // line with a stray reply): neither the waiting loop nor the idle main
  // event loop may spin on it.
  int pipeFds[2] = {-1, -1};
  if (::pipe(pipeFds) == 0) {
    [[maybe_unused]] const auto written = ::write(pipeFds[1], "x", 1);
    RegisterWakeFd(pipeFds[0]);
    Print("ProcessSystemEvents, readable fd", Measure([] { ProcessSystemEvents(); }));
    QEventLoop idle;
    Print("idle event loop, readable fd", Measure([&idle] {
            QTimer::singleShot(100, &idle, &QEventLoop::quit);
            idle.exec();
          }));
    UnregisterWakeFd(pipeFds[0]);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
  }
  const double ratio = waiting.cpu / waiting.wall;
  std::printf("goal cpu/wall <= 0.05: %s\n", ratio <= 0.05 ? "met" : "NOT MET");
  return ratio <= 0.05 ? 0 : 1;
}
