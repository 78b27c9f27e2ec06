/*
 * Opens a loopback port for a client under test and reports how far that client has got. The
 * constructor sets up the queue, then Accept or AwaitConnecting waits for the client within a time
 * limit.
 */
#include "support/deaf_listener.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

DeafListener::DeafListener(bool full) {
  listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  address_.sin_family = AF_INET;
  address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address_;
  auto* raw = reinterpret_cast<sockaddr*>(&address_);
  EXPECT_EQ(::bind(listener_.get(), raw, length), 0);
  EXPECT_EQ(::listen(listener_.get(), full ? 0 : 4), 0);
  // The bind asked for port 0, so the system chose a free one; port() is right only after this
  // call.
  EXPECT_EQ(::getsockname(listener_.get(), raw, &length), 0);
  if (full) {
    filler_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(::connect(filler_.get(), raw, length), 0);
  }
}

bool DeafListener::Accept(int timeoutMs) {
  pollfd p{listener_.get(), POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) != 1) return false;
  accepted_ = UniqueFd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  return accepted_.valid();
}

bool DeafListener::AwaitConnecting(int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  char remote[16];
  // The table shows ports as four upper-case hex digits, so port 5000 is looked for as ":1388".
  std::snprintf(remote, sizeof remote, ":%04X", port());
  while (clock.elapsed() < timeoutMs) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, peer, state;
      fields >> slot >> local >> peer >> state;
      // State 02 is SYN-SENT; an established connection to the same port does not count.
      if (peer.ends_with(remote) && state == "02") return true;
    }
    ::poll(nullptr, 0, 5);
  }
  return false;
}
