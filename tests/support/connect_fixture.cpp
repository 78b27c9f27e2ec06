/*
 * Starts and stops the program around each test while one simulator process and one settings
 * folder serve the whole suite. StartSuite has to come first, as SetUp and the helpers rely on the
 * static simulator and paths it fills in. SetUp puts back simulator state, settings and port map,
 * which an earlier test may have changed; the test then calls StartProgram or StartConnectedBy.
 */
#include "support/connect_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/main_window.h"
#include "link/port_map.h"
#include "support/sim_orders.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::unique_ptr<SimProcess> ConnectTest::sim_;
std::filesystem::path ConnectTest::dir_;
std::filesystem::path ConnectTest::settingsFile_;

namespace {

std::optional<std::string> savedConfigHome;

// The settings of a first start, where the program finds them while the test runs.
void WriteDefaultSettings(const std::filesystem::path& file) {
  std::ofstream(file) << "[CONNECTION]\nCOMM TYPE = 0\nRS232 PORT = 1\nRS232 BAUDRATE = 4\n"
                         "IP ADDRESS = \"\"\nPORT NUMBER = \"5000\"\n";
}

}  // namespace

void ConnectTest::StartSuite(const std::vector<std::string>& simArgs) {
  sim_ = std::make_unique<SimProcess>(simArgs);
  dir_ = std::filesystem::temp_directory_path() /
         ("velmar-connect-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir_ / "velmar-vudad");
  settingsFile_ = dir_ / "velmar-vudad" / "VELMAR-Vudad.ini";
  // An unset variable leaves the optional empty, and TearDownTestSuite then unsets it again. The
  // text is copied because the setenv below may invalidate getenv's pointer.
  if (const char* home = std::getenv("XDG_CONFIG_HOME")) savedConfigHome = home;
  // Settings are read from and written to this folder, never beside the test programs.
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

void ConnectTest::TearDownTestSuite() {
  sim_.reset();
  SetSerialPortMapFile("");
  if (savedConfigHome) {
    setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  // With an error code remove_all does not throw, so a folder that cannot be removed does not fail
  // the suite.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ConnectTest::SetUp() {
  ASSERT_TRUE(sim_->started()) << sim_->error();
  Sim("state reset");
  WriteDefaultSettings(settingsFile_);
  MapPortOne(false);
  // A dialog does not fail the test by itself: it is recorded for the test to check and gets a
  // default answer.
  previous_ = SetDialogResponder([this](const DialogRequest& r) {
    dialogs_.push_back(r);
    return DialogAnswer{};
  });
}

void ConnectTest::TearDown() {
  // The flag is set only after StartUp returned 0. Shutting down comes before the responder is put
  // back, so dialogs raised on the way out are still collected.
  if (started_) ShutDown();
  SetDialogResponder(previous_);
}

void ConnectTest::MapPortOne(bool toSimulator) {
  const auto file = dir_ / "serial-ports.conf";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its name is handed over.
  std::ofstream(file) << "1 = "
                      << (toSimulator ? sim_->ptyPath() : (dir_ / "no-such-port").string()) << "\n";
  SetSerialPortMapFile(file.string());
}

void ConnectTest::StartProgram(bool sensorOnPortOne, const ProgramOptions& options) {
  MapPortOne(sensorOnPortOne);
  ASSERT_EQ(StartUp(options), 0);
  started_ = true;
  // SEND writes at once, as without its preview; the preview's own tests turn it on.
  SetCtrlVal(pConn, CONN_CHECKsendPreview, 0);
}

void ConnectTest::ConnectOverTcp(const std::string& portText) {
  SetCtrlVal(pConn, CONN_DROPComType, 1);
  DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
  SetCtrlVal(pConn, CONN_STRINGipAddress, "127.0.0.1");
  SetCtrlVal(pConn, CONN_StringPortNumber,
             portText.empty() ? std::to_string(sim_->tcpPort()) : portText);
  Click(pConn, CONN_CBTNTryToConnect);
}

// For TCP, port 1 leads to no device, so that start-up finds no sensor there before CONNECT is
// pressed.
void ConnectTest::StartConnectedBy(SimTransport transport) {
  if (transport == SimTransport::Pty) {
    StartProgram(true);
  } else {
    StartProgram(false);
    ConnectOverTcp();
  }
}

void ConnectTest::Click(int panel, int control) {
  DeliverEvent(panel, control, EVENT_LEFT_CLICK);
  DeliverEvent(panel, control, EVENT_COMMIT);
}

std::string ConnectTest::Status() {
  std::string text;
  GetCtrlVal(pPA, PANEL_TEXTstatus, text);
  return text;
}

std::string ConnectTest::Log() {
  std::string text;
  GetCtrlVal(pConn, CONN_TEXTBOXconnLog, text);
  return text;
}

bool ConnectTest::Dimmed(int panel, int control) {
  int dimmed = -1;
  EXPECT_GE(GetCtrlAttribute(panel, control, Attr::Dimmed, dimmed), 0) << "control " << control;
  return dimmed == 1;
}

int ConnectTest::ActivePage(int tabControl) {
  int page = -1;
  GetActiveTabPage(pPA, tabControl, &page);
  return page;
}

std::string ConnectTest::Orders() {
  return SimOrders(*sim_);
}

void ConnectTest::Sim(const std::string& command) {
  const std::string reply = sim_->command(command);
  // Only position 0 is searched, so "OK 5" passes while "ERR OK" gives npos and fails.
  ASSERT_EQ(reply.rfind("OK", 0), 0U) << command << ": " << reply;
}
