// The simulator's surface clock: running, frozen, and stepped by each request.

#include <gtest/gtest.h>

#include "sim/sim_core.h"

namespace {

TEST(SurfaceClock, AStepMovesTheSurfaceOnByRequestsNotBySeconds) {
  sim::SurfaceClock clock;
  clock.Step(0.0003);
  clock.Set(1000.0);
  // The same times from the same start, however long the requests take.
  for (int round = 0; round < 2; ++round) {
    clock.Set(1000.0);
    EXPECT_DOUBLE_EQ(clock.Take(), 1000.0);
    EXPECT_DOUBLE_EQ(clock.Take(), 1000.0003);
    EXPECT_DOUBLE_EQ(clock.Now(), 1000.0006) << "looking does not move it";
    EXPECT_DOUBLE_EQ(clock.Take(), 1000.0006);
  }
  // Frozen: no request moves it; running again: it moves with time from there.
  clock.Freeze();
  const double frozen = clock.Take();
  EXPECT_DOUBLE_EQ(clock.Take(), frozen);
  clock.Run();
  EXPECT_GE(clock.Take(), frozen);
}

}  // namespace
