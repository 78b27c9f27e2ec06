#pragma once
// The simulated sensor the benchmarks run against, started as the tests
// start it.

#include <cstdio>

#include "support/sim_process.h"

// false, with why on standard error, when the simulator did not start.
inline bool SimStarted(const SimProcess& sim) {
  if (sim.started()) return true;
  std::fprintf(stderr, "simulator: %s\n", sim.error().c_str());
  return false;
}
