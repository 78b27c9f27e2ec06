// Starting the simulator: arguments, endpoints, and clean failures.

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

// The exit code stays at -1 unless the program ended normally, so a test for a particular code
// also fails on a crash or a hang.
struct SimRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the simulator that lies beside the test program and waits up to 5 seconds for it to end.
// That suits calls expected to fail or to print help, as a simulator that keeps serving is killed
// and reported as -1.
SimRun RunSim(const std::vector<std::string>& args) {
  QProcess p;
  QStringList list;
  for (const auto& a : args) {
    list << QString::fromStdString(a);
  }
  p.start(QCoreApplication::applicationDirPath() + "/velmar-sensor-sim", list);
  SimRun r;
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(2000);
    return r;  // hung: exit code -1
  }
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cases cover values out of range, missing or empty values, unknown options and a start with
// the TCP port turned off.
TEST(SimCli, BadArgumentsFailCleanly) {
  const std::vector<std::vector<std::string>> cases = {
      {"--tcp-port", "70000"},
      {"--tcp-port", "abc"},
      {"--tcp-port"},
      {"--bogus"},
      {"stray"},
      {"--no-tcp"},
      {"--baud", "5"},
      {"--hwtype", "4"},
      {"--firmware", "40000"},
      {"--fault", "explode"},
      {"--fault", "delay"},
      {"--trigger-ms", "0"},
      {"--family", ""},
      {"--listen", "nowhere"},
      {"--control", ""},
  };
  for (const auto& args : cases) {
    const SimRun r = RunSim(args);
    const std::string name = args[0] + (args.size() > 1 ? " " + args[1] : "");
    // A code above 0 rules out success as well as the -1 of a crash or hang. READY must not appear
    // either, as whoever waits for it would take the simulator as started.
    EXPECT_GT(r.exit_code, 0) << name;
    EXPECT_NE(r.err.find("velmar-sensor-sim: "), std::string::npos) << name << r.err;
    EXPECT_EQ(r.out.find("READY"), std::string::npos) << name;
  }
  EXPECT_EQ(RunSim({"--help"}).exit_code, 0);
}

// Port 0 lets the system pick a free port, so the first three failures come from the path and not
// from a port in use. The file's content is read back because the exit code alone would not show
// that it was left in place.
TEST(SimCli, RefusesToReplaceFilesAndBusyPorts) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("precious").toStdString();
  std::ofstream(file) << "keep me";
  EXPECT_EQ(RunSim({"--tcp-port", "0", "--control", file}).exit_code, 1);
  EXPECT_EQ(RunSim({"--tcp-port", "0", "--pty-link", file}).exit_code, 1);
  EXPECT_EQ(ReadFile(file), "keep me");
  EXPECT_EQ(RunSim({"--tcp-port", "0", "--control", dir.filePath("no/such/dir/sock").toStdString()})
                .exit_code,
            1);

  // Keeps its port for the rest of the test, and the second simulator must fail on it both with
  // and without --one-client.
  SimProcess first;
  ASSERT_TRUE(first.started()) << first.error();
  for (const bool oneClient : {false, true}) {
    std::vector<std::string> args = {"--tcp-port", std::to_string(first.tcpPort())};
    if (oneClient) args.push_back("--one-client");
    const SimRun second = RunSim(args);
    EXPECT_EQ(second.exit_code, 1) << oneClient;
    EXPECT_NE(second.err.find("cannot listen"), std::string::npos) << second.err;
  }
}

TEST(SimCli, IdentityAndFaultsFromTheCommandLine) {
  SimProcess sim(
      {"--family", "TINTARO3", "--firmware", "210", "--serial", "77", "--fault", "drop count 1"});
  ASSERT_TRUE(sim.started()) << sim.error();
  EXPECT_GT(sim.tcpPort(), 0);
  EXPECT_EQ(sim.ptyPath().rfind("/dev/pts/", 0), 0u) << sim.ptyPath();
  // Connects directly and not through ConnectTcp, whose echo would use up the single drop set on
  // the command line.
  Wire line = Wire::Tcp(sim.tcpPort());
  ASSERT_TRUE(line.ok());
  // The drop swallows this first request, and the next one is answered with the serial number in
  // its argument.
  EXPECT_EQ(line.Exchange(kEchoRequest, 500), Bytes{});
  const Bytes echo = line.Exchange(kEchoRequest);
  ASSERT_EQ(echo.size(), 8u);
  EXPECT_EQ(Word(echo, 2), 77);
  const Bytes version = line.Exchange(kVersionRequest);
  ASSERT_GT(version.size(), 8u + 15u);
  // Firmware 210 is written as V2.10. The family, the version and the space after them make the 15
  // bytes that follow the 8-byte header.
  EXPECT_EQ(std::string(version.begin() + 8, version.begin() + 23), "TINTARO3.V2.10 ");
  EXPECT_EQ(sim.command("get identity"), "OK family=TINTARO3 firmware=210 serial=77 board=711402");
}

}  // namespace
