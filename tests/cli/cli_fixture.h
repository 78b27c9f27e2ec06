#pragma once
// The command line against the simulated sensor: one simulator per suite,
// reached over TCP on a free port or over its pseudo-terminal, and a folder
// of the suite's own for settings, port map and files.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_process.h"
#include "support/sim_process.h"

enum class CliTransport { Tcp, Pty };

std::string TransportName(const testing::TestParamInfo<CliTransport>& info);

class CliSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuite({}); }
  static void StartSuite(const std::vector<std::string>& simArgs);
  static void TearDownTestSuite();
  void SetUp() override;

  // --tcp 127.0.0.1:PORT or --serial PTY, before the command and its arguments.
  static std::vector<std::string> On(CliTransport transport, std::vector<std::string> command);
  static CliResult Cli(CliTransport transport, const std::vector<std::string>& command);
  static CliResult Cli(const std::vector<std::string>& args);
  // A control-channel command that must succeed; its reply after "OK".
  static std::string Sim(const std::string& command);
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }

  static std::unique_ptr<SimProcess> sim_;
  static std::filesystem::path dir_;
};

class CliTransportTest : public CliSuite, public testing::WithParamInterface<CliTransport> {
 protected:
  static CliResult Cli(const std::vector<std::string>& command) {
    return CliSuite::Cli(GetParam(), command);
  }
  static std::vector<std::string> On(std::vector<std::string> command) {
    return CliSuite::On(GetParam(), std::move(command));
  }
};

// What a failed command must show: its status and exactly one line on
// standard error, naming the program.
void ExpectOneErrorLine(const CliResult& r, int status, const std::string& part);
