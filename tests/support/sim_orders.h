#pragma once
// The simulator's log of received orders as the tests read it. Its own header
// so that the programs which start the simulator without GoogleTest (the
// benchmarks) keep the launcher alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/sim_process.h"

// The orders received since the last "log clear", "5:0 7:0 ...". Fails the
// running test when the reply is not the log, or when orders fell out of it
// ("lost=N"): a test never reads a cut log as the whole one.
inline std::string SimOrders(SimProcess& sim) {
  const std::string reply = sim.command("get log");
  if (reply != "OK" && !reply.starts_with("OK ")) {
    ADD_FAILURE() << "get log: " << reply;
    return {};
  }
  std::string orders = reply.size() > 3 ? reply.substr(3) : std::string();
  if (orders.starts_with("lost=")) {
    const std::size_t end = std::min(orders.find(' '), orders.size());
    ADD_FAILURE() << orders.substr(5, end - 5)
                  << " orders fell out of the simulator's log before the test read it: "
                     "clear the log nearer to what the test looks at";
    orders.erase(0, std::min(end + 1, orders.size()));
  }
  return orders;
}
