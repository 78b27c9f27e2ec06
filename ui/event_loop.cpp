// The event loop and event processing from inside long operations.

#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>

#include "ui/events.h"
#include "ui/panel_registry.h"

namespace {

// Ends a wait of ProcessSystemEvents after at most this long when nothing happens.
constexpr int kMaxWaitMs = 1;
// How long a wake descriptor rests after it woke a wait.
constexpr int kWakePauseMs = 1;

// A descriptor whose readable bytes wake a waiting ProcessSystemEvents or
// WaitForSystemEvents. Its notifier pauses after each wake-up and is armed
// again only by a later wait, at most once a millisecond: a descriptor that
// stays readable (bytes nobody takes yet, a hung-up line) neither spins a wait
// nor the idle main loop.
struct WakeFd {
  std::unique_ptr<QSocketNotifier> notifier;
  std::chrono::steady_clock::time_point pausedAt{};
};

struct LoopState {
  std::unique_ptr<QEventLoop> mainLoop;
  std::map<int, WakeFd> wakeFds;
  int waitCursorDepth = 0;
  // A quit asked for before the loop runs (during start-up) ends it at once.
  bool quitPending = false;
  int quitCode = 0;
};

// Signals are turned into bytes on a socket pair and handled in event processing.
std::array<int, 2> terminationPipe{-1, -1};
int terminationPanel = 0;
bool terminationRequested = false;

// Every modal dialog open now is cancelled, innermost first: its own event
// loop ends, and the callback that opened it goes on as after a cancel.
void CancelOpenDialogs() {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    if (QApplication::activeModalWidget() == modal) break;  // it would not go
  }
}

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(terminationPipe[0], &byte, 1);
}

// Never destroyed: the serial ports, whose own state may be destroyed later
// at exit, unregister their descriptors here.
LoopState& State() {
  static auto* state = new LoopState;
  return *state;
}

// Arms the wake descriptors whose pause is over. Returns how long until the
// next paused one may be armed, or longest when none is paused: a wait must
// not sleep past it, or bytes that came meanwhile would wake nobody.
std::chrono::milliseconds ArmWakeFds(std::chrono::milliseconds longest) {
  const auto now = std::chrono::steady_clock::now();
  const auto pause = std::chrono::milliseconds(kWakePauseMs);
  auto until = longest;
  for (auto& [fd, wake] : State().wakeFds) {
    if (wake.notifier->isEnabled()) continue;
    const auto paused = now - wake.pausedAt;
    if (paused >= pause) {
      wake.notifier->setEnabled(true);
    } else {
      until = std::min(until, std::chrono::ceil<std::chrono::milliseconds>(pause - paused));
    }
  }
  return until;
}

}  // namespace

int RunUserInterface() {
  auto& state = State();
  if (state.mainLoop) return -1;  // already running
  if (state.quitPending) {
    state.quitPending = false;
    return state.quitCode;
  }
  state.mainLoop = std::make_unique<QEventLoop>();
  const int code = state.mainLoop->exec();
  state.mainLoop.reset();
  return code;
}

void QuitUserInterface(int code) {
  auto& state = State();
  if (state.mainLoop) {
    state.mainLoop->exit(code);
  } else {
    state.quitPending = true;
    state.quitCode = code;
  }
}

namespace {

// Runs what is pending now, without waiting; true when something ran.
bool RunPendingEvents() {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  const bool ran = dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
  // Outside every callback nothing of the user interface is on the stack:
  // what was deleted-later (sockets dropped in their own signals) can go.
  // Inside one, a panel discarded by it may still be handling its event.
  if (!DeliveringEvent()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ran;
}

}  // namespace

namespace {

// Sleeps in the dispatcher until the next event arrives (input, socket or
// serial data, a timer) or ms milliseconds have passed, and runs what came.
void SleepForEvents(std::chrono::milliseconds ms) {
  if (QAbstractEventDispatcher::instance() == nullptr) return;
  static QTimer* wake = [] {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
  }();
  wake->start(std::max(ArmWakeFds(ms), std::chrono::milliseconds(1)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  wake->stop();
}

}  // namespace

void ProcessSystemEvents() {
  // Whatever ran may have been what the caller waits for: it looks before
  // anything sleeps.
  if (RunPendingEvents()) return;
  // Nothing was pending: sleep until the next event or the short timer. A busy
  // loop around this call therefore costs next to no processor time.
  SleepForEvents(std::chrono::milliseconds(kMaxWaitMs));
}

void WaitForSystemEvents(double seconds) {
  if (RunPendingEvents()) return;
  if (!(seconds > 0.0)) return;
  // Whole milliseconds, rounded up: a wait that ends early only looks again.
  constexpr double kLongestSeconds = 3600.0;
  const auto ms = std::chrono::milliseconds(
      static_cast<std::int64_t>(std::ceil(std::min(seconds, kLongestSeconds) * 1000.0)));
  SleepForEvents(ms);
}

void ProcessPendingEvents() {
  RunPendingEvents();
}

void PostDeferredCall(DeferredCallback fn, void* data) {
  if (fn == nullptr || QCoreApplication::instance() == nullptr) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [fn, data] { fn(data); });
}

void PostDelayedCall(DeferredCallback fn, void* data, int ms) {
  if (fn == nullptr || QCoreApplication::instance() == nullptr) return;
  QTimer::singleShot(std::max(ms, 0), QCoreApplication::instance(), [fn, data] { fn(data); });
}

void RegisterWakeFd(int fd) {
  auto& state = State();
  if (fd < 0 || state.wakeFds.contains(fd)) return;
  WakeFd wake;
  wake.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // The notifier only has to wake the dispatcher; the reader takes the bytes.
  QObject::connect(wake.notifier.get(), &QSocketNotifier::activated, wake.notifier.get(), [fd] {
    const auto it = State().wakeFds.find(fd);
    if (it == State().wakeFds.end()) return;
    it->second.notifier->setEnabled(false);
    it->second.pausedAt = std::chrono::steady_clock::now();
  });
  state.wakeFds.emplace(fd, std::move(wake));
}

void UnregisterWakeFd(int fd) {
  State().wakeFds.erase(fd);
}

void SetWaitCursor(int on) {
  auto& state = State();
  if (on != 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++state.waitCursorDepth;
  } else {
    while (state.waitCursorDepth > 0) {
      QApplication::restoreOverrideCursor();
      --state.waitCursorDepth;
    }
  }
}

bool TerminationRequested() {
  return terminationRequested;
}

void DeliverCloseOnTermination(int panel) {
  terminationPanel = panel;
  // Asked to end before there was a panel: it closes once start-up lets
  // events run, with its program state set up.
  if (terminationRequested && panel > 0) {
    PostDeferredCall(
        [](void*) {
          if (terminationPanel > 0) DeliverEvent(terminationPanel, 0, EVENT_CLOSE, 0, 0);
        },
        nullptr);
  }
  if (terminationPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe.data()) != 0) return;
  auto* notifier =
      new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(terminationPipe[1], &byte, 1);
    const bool first = !terminationRequested;
    terminationRequested = true;
    CancelOpenDialogs();
    if (first && terminationPanel > 0) DeliverEvent(terminationPanel, 0, EVENT_CLOSE, 0, 0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}
