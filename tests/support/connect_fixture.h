#pragma once
// The program's real start-up against the simulated sensor: one simulator per
// suite, a fresh window per test, serial port 1 mapped to the simulator's
// pseudo-terminal or to a device that does not exist, and the settings kept in
// a folder of the test's own.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_options.h"
#include "support/sim_process.h"
#include "ui/dialogs.h"

// The two ways the program reaches the simulator: the pseudo-terminal that
// serial port 1 is mapped to, found at start-up, or TCP through CONNECT.
enum class SimTransport { Tcp, Pty };

class ConnectTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuite({}); }
  static void TearDownTestSuite();
  // The suite's simulator, started with these arguments besides the usual ones.
  static void StartSuite(const std::vector<std::string>& simArgs);
  void SetUp() override;
  void TearDown() override;

  // Serial port 1 leads to the simulator (true) or to no device (false).
  static void MapPortOne(bool toSimulator);
  // StartUp() of the program; with a sensor on port 1 when asked.
  void StartProgram(bool sensorOnPortOne = false, const ProgramOptions& options = {});
  // Selects TCP/IP on the tab, enters the simulator's address and the port
  // text (the simulator's port when empty), and presses CONNECT.
  void ConnectOverTcp(const std::string& portText = {});
  void StartConnectedBy(SimTransport transport);
  // Mouse-down, then commit, as a click on the control delivers them.
  static void Click(int panel, int control);

  static std::string Status();
  static std::string Log();
  static bool Dimmed(int panel, int control);
  static int ActivePage(int tabControl);
  // The orders the simulator received, "5:0 7:0 ...".
  static std::string Orders();
  // A control-channel command that must succeed.
  static void Sim(const std::string& command);

  static std::unique_ptr<SimProcess> sim_;
  static std::filesystem::path dir_;
  static std::filesystem::path settingsFile_;
  std::vector<DialogRequest> dialogs_;

 private:
  DialogResponder previous_;
  bool started_ = false;
};
