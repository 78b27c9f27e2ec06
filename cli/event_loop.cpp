#include "cli/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "link/line_wait.h"

namespace {

// How long a descriptor rests after it woke a wait: one that stays readable
// (bytes of a reply still incomplete, that nobody takes yet) must not spin.
constexpr auto kWakePause = std::chrono::milliseconds(1);
constexpr double kLongestWait = 3600.0;

struct Watched {
  std::unique_ptr<QSocketNotifier> notifier;
  std::chrono::steady_clock::time_point pausedAt{};
  void (*action)() = nullptr;
};

struct LoopState {
  std::unique_ptr<QCoreApplication> app;
  std::map<int, Watched> watched;
  std::unique_ptr<QTimer> wake;
};

// Never destroyed: the serial port, whose own state may go later at exit,
// unwatches its descriptor here.
LoopState& State() {
  static auto* state = new LoopState;
  return *state;
}

// Arms the descriptors whose rest is over; how long until the next one may
// be armed, at most longest.
std::chrono::milliseconds ArmDescriptors(std::chrono::milliseconds longest) {
  const auto now = std::chrono::steady_clock::now();
  auto until = longest;
  for (auto& [fd, w] : State().watched) {
    if (w.notifier->isEnabled()) continue;
    const auto rested = now - w.pausedAt;
    if (rested >= kWakePause) {
      w.notifier->setEnabled(true);
    } else {
      until = std::min(until, std::chrono::ceil<std::chrono::milliseconds>(kWakePause - rested));
    }
  }
  return until;
}

}  // namespace

void StartEventLoop(int& argc, char** argv) {
  auto& state = State();
  if (state.app) return;
  state.app = std::make_unique<QCoreApplication>(argc, argv);
  state.wake = std::make_unique<QTimer>();
  state.wake->setSingleShot(true);
  state.wake->setTimerType(Qt::PreciseTimer);
}

void WaitForEvents(double seconds) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  if (dispatcher->processEvents(QEventLoop::AllEvents)) return;
  if (!(seconds > 0.0)) return;
  const auto ms = std::chrono::milliseconds(
      static_cast<std::int64_t>(std::ceil(std::min(seconds, kLongestWait) * 1000.0)));
  auto& wake = *State().wake;
  wake.start(std::max(ArmDescriptors(ms), std::chrono::milliseconds(1)));
  dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  wake.stop();
  // Sockets dropped inside their own signals go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WatchDescriptor(int fd) {
  WatchDescriptor(fd, nullptr);
}

void WatchDescriptor(int fd, void (*action)()) {
  auto& state = State();
  if (fd < 0 || state.watched.contains(fd)) return;
  Watched w;
  w.action = action;
  w.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // The notifier only wakes the wait; whoever reads takes the bytes.
  QObject::connect(w.notifier.get(), &QSocketNotifier::activated, w.notifier.get(), [fd] {
    const auto it = State().watched.find(fd);
    if (it == State().watched.end()) return;
    it->second.notifier->setEnabled(false);
    it->second.pausedAt = std::chrono::steady_clock::now();
    if (it->second.action != nullptr) it->second.action();
  });
  state.watched.emplace(fd, std::move(w));
}

void UnwatchDescriptor(int fd) {
  State().watched.erase(fd);
}

void InstallLineWait() {
  SetLineWait({WaitForEvents, WatchDescriptor, UnwatchDescriptor});
}
