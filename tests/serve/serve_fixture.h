#pragma once
// velmar-vudad-cli serve against the simulated sensor over TCP, on a free
// Modbus port, with a libmodbus client to ask it and to write its mailbox.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "serve/modbus_client.h"
#include "serve/register_map.h"
#include "support/sim_process.h"

class ServeTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts serve with these arguments after "--modbus 0" and waits until it
  // serves; false (with the reason added to the test) when it did not.
  bool StartServe(const std::vector<std::string>& args = {"--format", "csv"});
  // Hands a command over through the mailbox and waits until it is finished:
  // its result code, or -1 when it did not finish in time.
  int Command(LoopCommandKind kind, std::uint16_t argument, std::uint16_t set);
  // The last line standard output holds once it holds `lines` lines.
  bool WaitForLines(int lines) { return serve_->WaitForLines(lines, 30000); }
  static std::string Sim(const std::string& command);

  static std::unique_ptr<SimProcess> sim_;
  static std::filesystem::path dir_;
  std::unique_ptr<CliProcess> serve_;
  std::unique_ptr<ModbusClient> client_;
  int port_ = 0;
  std::uint16_t sequence_ = 0;
};

// The CSV line's fields as numbers, the time (its last field) left out.
std::vector<long> CsvNumbers(const std::string& line);
// A register's value as the signed or unsigned word it stands for.
long AsField(std::uint16_t value, bool isSigned);
