/*
 * Runs the sensor tests against one simulator process per suite, reached over TCP or over its
 * pseudo-terminal. SetUp clears the simulator's faults, state and log and opens the TCP line; a
 * test may call Open again for the serial one. Open and Close work on the link layer's global
 * connection state, so Open closes the old line first and one line is open at a time.
 */
#include "sensor_fixture.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "link/line_wait.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/status_text.h"
#include "link/tcp_client.h"
#include "support/sim_orders.h"

std::unique_ptr<SimProcess> SensorTest::sim_;
std::filesystem::path SensorTest::portMap_;

namespace {

constexpr int kSimPort = 7;

}  // namespace

// Over TCP the reply bytes arrive only in here.
void SensorTest::WaitForEvents(double seconds) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Written as a negation so that NaN returns here too.
  if (!(seconds > 0.0)) return;
  QTimer wake;
  wake.setSingleShot(true);
  // Rounds up, so 0.0004 s waits 1 ms instead of none, and caps 2.5 s at 100 ms. The wait can thus
  // end early, and the caller has to check again.
  wake.start(std::clamp(static_cast<int>(std::ceil(seconds * 1000.0)), 1, 100));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void SensorTest::SetUpTestSuite() {
  sim_ = std::make_unique<SimProcess>();
}

void SensorTest::TearDownTestSuite() {
  // The line is closed while the simulator still runs to answer the disconnect.
  Close();
  sim_.reset();
}

void SensorTest::SetUp() {
  ASSERT_TRUE(sim_->started()) << sim_->error();
  Sim("fault clear");
  Sim("state reset");
  Sim("log clear");
  Open(Line::Tcp);
  ASSERT_EQ(tcp_con, 1) << szStatus.str();
}

void SensorTest::TearDown() {
  Close();
}

void SensorTest::Open(Line line) {
  Close();
  if (line == Line::Tcp) {
    SetLineWait({WaitForEvents, nullptr, nullptr});
    comtype = COMTYPE_TCP;
    szIPhostName = "127.0.0.1";
    tcp_port = sim_->tcpPort();
    if (ConnectToTCPServer(&tcp_hconversation, tcp_port, szIPhostName.view(), CC_ClientTCP, nullptr,
                           2 * TCP_TIMEOUT) == 0) {
      tcp_con = 1;
    }
    return;
  }
  // No hook: the serial line waits on its own.
  SetLineWait({});
  // The process id keeps test processes running side by side from sharing a map file.
  portMap_ = std::filesystem::temp_directory_path() /
             ("sensor-ports-" + std::to_string(::getpid()) + ".conf");
  std::ofstream(portMap_) << kSimPort << " = " << sim_->ptyPath() << "\n";
  SetSerialPortMapFile(portMap_.string());
  comtype = COMTYPE_RS232;
  rs232port = kSimPort;
  rs232_con = OpenSensorPort(kSimPort, DEFAULT_BAUD_INDEX) == 0 ? 1 : 0;
}

void SensorTest::Close() {
  // The simulator serves one client at a time: the next test's waits until it let this one go.
  if (tcp_hconversation != 0) DisconnectFromTCPServer(tcp_hconversation, 2 * TCP_TIMEOUT);
  tcp_hconversation = 0;
  tcp_con = 0;
  if (rs232_con > 0) CloseCom(rs232port);
  rs232_con = 0;
  comtype = COMTYPE_TCP;
  // Only a serial Open leaves a map file; clearing the path makes a second Close harmless.
  if (!portMap_.empty()) {
    SetSerialPortMapFile("");
    std::filesystem::remove(portMap_);
    portMap_.clear();
  }
}

std::string SensorTest::Sim(const std::string& command) {
  const std::string reply = sim_->command(command);
  EXPECT_TRUE(reply.starts_with("OK")) << command << ": " << reply;
  // "OK 12AB" gives "12AB"; a bare "OK" gives an empty text.
  return reply.size() > 3 ? reply.substr(3) : std::string();
}

std::string SensorTest::OrdersSent() {
  return SimOrders(*sim_);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}
