// What the connection log says beside the short texts when the line fails:
// the host and port, and the cause. Against the simulator, a closed port and
// a local listener that never answers.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/unique_fd.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "support/connect_fixture.h"
#include "support/deaf_listener.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using LineReportTest = ConnectTest;

// A loopback port nobody listens on.
int ClosedPort() {
  const UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  EXPECT_EQ(::bind(s.get(), raw, length), 0);
  EXPECT_EQ(::getsockname(s.get(), raw, &length), 0);
  return ntohs(address.sin_port);  // closed again when s goes
}

// The buttons that only produce timeouts without a sensor.
std::vector<std::pair<int, int>> SensorButtons() {
  return {{pPA, PANEL_BTNVideo},
          {pPA, PANEL_BTNSend},
          {pPA, PANEL_BTNGet},
          {pConn, CONN_CBTNAcceptComSetting},
          {pConn, CONN_CBTNChangeBaudRate}};
}

void ConnectTo(const std::string& host, int port) {
  SetCtrlVal(pConn, CONN_DROPComType, 1);
  DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
  SetCtrlVal(pConn, CONN_STRINGipAddress, host);
  SetCtrlVal(pConn, CONN_StringPortNumber, std::to_string(port));
  DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_LEFT_CLICK);
  DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_COMMIT);
}

// The description's texts stay; the log adds the host, the port and why. No
// line at all leaves the sensor buttons dimmed, as a refused sensor does.
TEST_F(LineReportTest, ConnectsThatFailNameHostPortAndCause) {
  StartProgram();
  const DeafListener silent(true);
  struct Case {
    std::string host;
    int port;
    std::string status;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"no-such-host.invalid", sim_->tcpPort(), "UnableToEstablishConnection", "name not resolved"},
      {"127.0.0.1", ClosedPort(), "FailedToConnect", "connection refused"},
      {"127.0.0.1", silent.port(), "TimeOutError", "no answer within 4 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ResetTextBox(pConn, CONN_TEXTBOXconnLog, "");
    ConnectTo(c.host, c.port);
    EXPECT_EQ(tcp_con, 0);
    EXPECT_EQ(Status(), c.status);
    EXPECT_NE(Log().find(c.status + "\nTCP " + c.host + " port " + std::to_string(c.port) + ": " +
                         c.cause + "\n"),
              std::string::npos)
        << Log();
    for (const auto& [panel, control] : SensorButtons()) {
      EXPECT_TRUE(Dimmed(panel, control)) << "control " << control;
    }
  }
  // A line that works again unlocks them.
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  for (const auto& [panel, control] : SensorButtons()) {
    EXPECT_FALSE(Dimmed(panel, control)) << "control " << control;
  }
}

TEST_F(LineReportTest, RepliesThatDoNotComeNameTheCause) {
  StartProgram();
  const std::string line = "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()) + ": ";
  struct Case {
    const char* fault;
    int order;  // the order the click sends
    std::string told;
  };
  const std::vector<Case> cases = {
      {"fault drop order 5 count 1", 5, "TIMEOUT!\n" + line + "no answer within 2 s\n"},
      {"fault error 3 order 2 count 1", 2, line + "error reply 3 from the sensor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ConnectOverTcp();
    ASSERT_EQ(tcp_con, 1);
    Sim(c.fault);
    ResetTextBox(pConn, CONN_TEXTBOXconnLog, "");
    if (c.order == 5) {
      ConnectOverTcp();  // the echo comes first
    } else {
      SetCtrlVal(pPA, PANEL_RBTRam, 1);
      DeliverEvent(pPA, PANEL_RBTRam, EVENT_VAL_CHANGED);
      DeliverEvent(pPA, PANEL_BTNGet, EVENT_COMMIT);
    }
    ProcessSystemEvents();
    EXPECT_NE(Log().find(c.told), std::string::npos) << Log();
    Sim("fault clear");
  }
}

// The sensor closes the connection, in a single exchange or in RUN: the log
// says so, and once the line is free the connection page shows it gone, the
// buttons as after DISCONNECT (RUN's end, which enables some of them again,
// included).
TEST_F(LineReportTest, ALineTheSensorClosesIsShownGone) {
  StartProgram();
  struct Case {
    const char* fault;
    int panel;
    int control;
  };
  for (const Case& c : {Case{"fault close order 2 count 1", pPA, PANEL_BTNGet},
                        Case{"fault close order 8 count 1", pPA, PANEL_BTNRun}}) {
    SCOPED_TRACE(c.fault);
    ConnectOverTcp();
    ASSERT_EQ(tcp_con, 1);
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNGet));
    ResetTextBox(pConn, CONN_TEXTBOXconnLog, "");
    Sim(c.fault);
    SetCtrlVal(pPA, PANEL_RBTRam, 1);
    DeliverEvent(pPA, PANEL_RBTRam, EVENT_VAL_CHANGED);
    DeliverEvent(c.panel, c.control, EVENT_COMMIT);
    ProcessSystemEvents();

    EXPECT_EQ(tcp_con, 0);
    EXPECT_NE(stop_flag, LOOP_RUNNING);
    EXPECT_NE(Log().find("TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()) +
                         ": connection closed by the sensor\n"),
              std::string::npos)
        << Log();
    for (const auto& [panel, control] :
         std::vector<std::pair<int, int>>{{pPA, PANEL_BTNVideo},
                                          {pPA, PANEL_BTNStop},
                                          {pPA, PANEL_BTNSend},
                                          {pPA, PANEL_BTNGet},
                                          {pConn, CONN_CBTNAcceptComSetting},
                                          {pTTAB, TTAB_ButtonTeach}}) {
      EXPECT_TRUE(Dimmed(panel, control)) << "control " << control;
    }
    Sim("fault clear");
  }
}

// Start-up against an address that never answers: the window is there while
// the connect waits, not only once it has given up.
TEST_F(LineReportTest, TheWindowShowsBeforeTheStartUpConnectEnds) {
  const DeafListener silent(true);
  std::ofstream(settingsFile_) << "[CONNECTION]\nCOMM TYPE = 1\nRS232 PORT = 1\n"
                                  "IP ADDRESS = \"127.0.0.1\"\nPORT NUMBER = \""
                               << silent.port() << "\"\n";
  int visibleWhileWaiting = -1;
  QTimer::singleShot(1000, [&] { GetPanelAttribute(pPA, Attr::Visible, visibleWhileWaiting); });
  const double start = Timer();
  StartProgram();
  EXPECT_GE(Timer() - start, 3.5) << "the connect did not wait";
  EXPECT_EQ(visibleWhileWaiting, 1);
  EXPECT_EQ(Status(), "TimeOutError");
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_CONN);
  for (const auto& [panel, control] : SensorButtons()) {
    EXPECT_TRUE(Dimmed(panel, control)) << "control " << control;
  }
}

}  // namespace
