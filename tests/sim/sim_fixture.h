#pragma once
// A simulator shared by the tests of one suite, reset before each test, and a
// fresh TCP client per test.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/sim_process.h"
#include "wire.h"

// Literal requests, byte for byte.
inline const Bytes kEchoRequest = {0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
inline const Bytes kVersionRequest = {0x55, 0x07, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x52};
inline const Bytes kRawRequest = {0x55, 0x08, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x76};
inline const Bytes kHardwareRequest = {0x55, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x18};
// Literal replies.
inline const Bytes kEchoReply = {0x55, 0x05, 0xD2, 0x04, 0x00, 0x00, 0xAA, 0xEF};  // serial 1234
inline const Bytes kUnknownOrderReply = {0x55, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAA, 0x1A};
inline const Bytes kDamagedReply = {0x55, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAA, 0x54};
inline const Bytes kRefusedReply = {0x55, 0x00, 0x03, 0x00, 0x00, 0x00, 0xAA, 0x99};

// Connects to the simulator's TCP port once the previous client is gone
// (the simulator serves one client at a time), proving it with an echo.
std::optional<Wire> ConnectTcp(SimProcess& sim);

class SimSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override { wire_.reset(); }

  static SimProcess& Sim() { return *sim_; }
  Wire& Line() { return *wire_; }
  std::string Command(const std::string& line) { return sim_->command(line); }

  static std::unique_ptr<SimProcess> sim_;
  std::optional<Wire> wire_;
};
