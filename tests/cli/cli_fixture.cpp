/*
 * Runs the command line against one simulated sensor that lives as long as the suite. StartSuite
 * has to come first, because the simulator and the folder it sets up are static and the other
 * helpers use them. A command passes through On, which puts the transport's option in front, and
 * on to RunCli with the suite's folder as its home.
 */
#include "cli/cli_fixture.h"

#include <unistd.h>

std::unique_ptr<SimProcess> CliSuite::sim_;
std::filesystem::path CliSuite::dir_;

std::string TransportName(const testing::TestParamInfo<CliTransport>& info) {
  return info.param == CliTransport::Tcp ? "Tcp" : "Pty";
}

void CliSuite::StartSuite(const std::vector<std::string>& simArgs) {
  sim_ = std::make_unique<SimProcess>(simArgs);
  // The process id keeps test programs that run at the same time out of each other's folder.
  dir_ = std::filesystem::temp_directory_path() / ("velmar-cli-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir_ / "velmar-vudad");
}

void CliSuite::TearDownTestSuite() {
  sim_.reset();
  // With an error code a failed removal does not throw during teardown.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void CliSuite::SetUp() {
  ASSERT_TRUE(sim_->started()) << sim_->error();
  Sim("state reset");
}

std::vector<std::string> CliSuite::On(CliTransport transport, std::vector<std::string> command) {
  std::vector<std::string> args =
      transport == CliTransport::Tcp
          ? std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort())}
          : std::vector<std::string>{"--serial", sim_->ptyPath()};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

CliResult CliSuite::Cli(CliTransport transport, const std::vector<std::string>& command) {
  return Cli(On(transport, command));
}

CliResult CliSuite::Cli(const std::vector<std::string>& args) {
  return RunCli(args, CliEnvironment(dir_.string()));
}

std::string CliSuite::Sim(const std::string& command) {
  const std::string reply = sim_->command(command);
  EXPECT_EQ(reply.rfind("OK", 0), 0u) << command << ": " << reply;
  // "OK 7:0" gives "7:0"; a bare "OK" gives an empty string.
  return reply.size() > 3 ? reply.substr(3) : std::string();
}

void ExpectOneErrorLine(const CliResult& r, int status, const std::string& part) {
  EXPECT_EQ(r.status, status) << r.err;
  const Lines lines = SplitLines(r.err);
  // This must stop the function, as the checks below read the first line.
  ASSERT_EQ(lines.whole.size(), 1u) << r.err;
  EXPECT_TRUE(lines.rest.empty()) << r.err;
  EXPECT_EQ(lines.whole[0].rfind("velmar-vudad-cli: ", 0), 0u) << r.err;
  EXPECT_NE(lines.whole[0].find(part), std::string::npos) << r.err;
}
