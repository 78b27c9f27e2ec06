#pragma once
// A loopback listener that never answers, for tests of a sensor that does
// not: the line's waits, messages and the signals that end them.

#include <arpa/inet.h>
#include <netinet/in.h>

#include "common/unique_fd.h"

// Full: its accept queue holds one connection never accepted, so the next
// connect gets no answer and stays in SYN-SENT. Otherwise: connections
// complete in its backlog (or are taken by Accept) and are never replied to.
class DeafListener {
 public:
  explicit DeafListener(bool full);
  [[nodiscard]] int port() const { return ntohs(address_.sin_port); }

  // Not full: waits until a connection to it is taken; true once it is.
  bool Accept(int timeoutMs);

  // Full: waits until a connect to the port is under way (SYN-SENT in the
  // system's table of TCP sockets).
  [[nodiscard]] bool AwaitConnecting(int timeoutMs) const;

 private:
  UniqueFd listener_;
  UniqueFd filler_;
  UniqueFd accepted_;
  sockaddr_in address_{};
};
