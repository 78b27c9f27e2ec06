// The line's wait: the front end's hooks, or a plain wait on the descriptors.

#include "link/line_wait.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a plain wait rests after a descriptor woke it: a descriptor that
// stays readable (bytes of a reply still incomplete) must not spin the wait.
constexpr auto kWakePause = std::chrono::milliseconds(1);

LineWait hooks;
std::vector<int> watched;
Clock::time_point lastWake{};

void PlainWait(double seconds) {
  if (!(seconds > 0.0)) return;
  const auto limit = std::chrono::ceil<std::chrono::milliseconds>(
      std::chrono::duration<double>(std::min(seconds, 3600.0)));
  const auto rest = kWakePause - (Clock::now() - lastWake);
  if (watched.empty() || rest > Clock::duration::zero()) {
    std::this_thread::sleep_for(watched.empty() ? Clock::duration(limit)
                                                : std::min<Clock::duration>(rest, limit));
    return;
  }
  std::vector<pollfd> fds;
  fds.reserve(watched.size());
  for (const int fd : watched) fds.push_back({fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), static_cast<int>(limit.count())) > 0) lastWake = Clock::now();
}

}  // namespace

void SetLineWait(const LineWait& newHooks) {
  if (hooks.unwatchFd != nullptr) {
    for (const int fd : watched) hooks.unwatchFd(fd);
  }
  hooks = newHooks;
  if (hooks.watchFd != nullptr) {
    for (const int fd : watched) hooks.watchFd(fd);
  }
}

void LineWaitFor(double seconds) {
  if (hooks.wait != nullptr) {
    hooks.wait(seconds);
  } else {
    PlainWait(seconds);
  }
}

void WatchLineFd(int fd) {
  if (fd < 0 || std::ranges::find(watched, fd) != watched.end()) return;
  watched.push_back(fd);
  if (hooks.watchFd != nullptr) hooks.watchFd(fd);
}

void UnwatchLineFd(int fd) {
  const auto it = std::ranges::find(watched, fd);
  if (it == watched.end()) return;
  watched.erase(it);
  if (hooks.unwatchFd != nullptr) hooks.unwatchFd(fd);
}
