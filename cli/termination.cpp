#include "cli/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t firstSignal = 0;  // 0 until SIGINT or SIGTERM came
int wakePipe[2] = {-1, -1};

void OnTermination(int signal) {
  if (firstSignal == 0) firstSignal = signal;
  const char byte = 1;
  // Full or closed, the flag is up all the same.
  [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
}

}  // namespace

void CatchTermination() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  // The one handler runs for either signal, never inside itself.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool TerminationRequested() {
  return firstSignal != 0;
}

int TerminationSignal() {
  return firstSignal;
}

int TerminationWakeFd() {
  return wakePipe[0];
}
