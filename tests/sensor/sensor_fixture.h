#pragma once
// The sensor layer driven straight against the simulated sensor, with no
// window: one simulator per suite, the line opened over TCP (the test's own
// Qt-core event processing as the line's wait) or over the pseudo-terminal
// (no wait hook at all: the line's plain wait).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/sim_process.h"

enum class Line { Tcp, Serial };

class SensorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Opens the line to the simulator; the TCP one is opened by SetUp.
  static void Open(Line line);
  static void Close();

  // A control command that must succeed; its reply without "OK ".
  static std::string Sim(const std::string& command);
  // The orders the simulator received since the last "log clear", as "order:argument ...".
  static std::string OrdersSent();

  // The line's wait of these tests: Qt-core event processing, as a front end
  // without a window does it.
  static void WaitForEvents(double seconds);

  static std::unique_ptr<SimProcess> sim_;

 private:
  static std::filesystem::path portMap_;
};

// The bytes as upper-case hexadecimal, the way the simulator shows records.
std::string Hex(const std::vector<std::uint8_t>& bytes);
template <class Bytes>
std::string Hex(const Bytes& bytes) {
  return Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
