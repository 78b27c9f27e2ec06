/*
 * Starts one simulator for a whole suite and, before each test, resets it, connects a fresh client
 * and clears the log. The log comes last because connecting sends an echo, which would otherwise
 * appear in the log a test compares.
 */
#include "sim_fixture.h"

#include <chrono>
#include <thread>

std::unique_ptr<SimProcess> SimSuite::sim_;

std::optional<Wire> ConnectTcp(SimProcess& sim) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    Wire wire = Wire::Tcp(sim.tcpPort());
    if (wire.ok() && wire.Exchange(kEchoRequest, 1000).size() == 8) {
      return std::optional<Wire>(std::move(wire));
    }
    // Gives the simulator time to let the previous client go. After 40 failed attempts the result
    // is empty, and SetUp fails the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

void SimSuite::SetUpTestSuite() {
  sim_ = std::make_unique<SimProcess>();
}

void SimSuite::TearDownTestSuite() {
  sim_.reset();
}

void SimSuite::SetUp() {
  ASSERT_TRUE(sim_->started()) << sim_->error();
  ASSERT_EQ(sim_->command("state reset"), "OK");
  wire_ = ConnectTcp(*sim_);
  ASSERT_TRUE(wire_.has_value());
  ASSERT_EQ(sim_->command("log clear"), "OK");
}
