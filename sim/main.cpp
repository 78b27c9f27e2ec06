// velmar-sensor-sim: plays a VELMAR sensor on a TCP port and a pseudo-terminal.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "sim/options.h"
#include "sim/simulator.h"

namespace {

int g_signal_pipe = -1;

// Runs in signal context, where write is among the few calls allowed. The pipe does not block, so
// a full one drops the byte, and those already in it still wake the loop.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe, &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sim::ParseOptions(args, error);
  if (!options) {
    std::cerr << "velmar-sensor-sim: " << error << "\n" << sim::Usage();
    return 2;
  }
  if (options->help) {
    std::cout << sim::Usage();
    return 0;
  }

  QCoreApplication app(argc, argv);

  // Termination signals end the event loop, so the symlink and socket are removed.
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("velmar-sensor-sim: pipe");
    return 1;
  }
  const UniqueFd signal_read(fds[0]);
  const UniqueFd signal_write(fds[1]);
  // Set before the handlers are installed, since OnSignal reads it.
  g_signal_pipe = signal_write.get();
  // Writing to a peer that has gone then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    std::signal(s, OnSignal);
  }
  // A signal that comes before exec leaves its byte in the pipe, so the loop quits once it runs.
  QSocketNotifier signal_notifier(signal_read.get(), QSocketNotifier::Read);
  QObject::connect(&signal_notifier, &QSocketNotifier::activated, &app,
                   [] { QCoreApplication::quit(); });

  sim::Simulator simulator(*options);
  if (!simulator.Start(error)) {
    std::cerr << "velmar-sensor-sim: " << error << "\n";
    return 1;
  }
  // The flush lets a parent reading through a pipe see READY at once.
  std::cout << simulator.EndpointLines() << "READY" << std::endl;
  return QCoreApplication::exec();
}
