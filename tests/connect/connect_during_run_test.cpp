// CONNECT against sensors that let a closed conversation go only a while after
// it was closed, as a sensor that looks at its line between measurements
// does: one that serves one TCP client at a time keeps the new connection
// waiting in its listen backlog meanwhile, one that turns a second client away
// refuses it. CONNECT and DISCONNECT wait until the sensor has let the old
// conversation go, so the new one is taken at once and its echo answered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_loop.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr const char* kIdentification = "5:0 7:0 10:0 2:1 2:3 2:0 2:2";

// Lets the old conversation go later than an echo waits for its answer.
class OneClientSensorTest : public ConnectTest {
 protected:
  static void SetUpTestSuite() { StartSuite({"--one-client", "--release-ms", "2500"}); }
};

class TurnsAwaySensorTest : public ConnectTest {
 protected:
  static void SetUpTestSuite() { StartSuite({"--release-ms", "500"}); }
};

// The mouse-down ends the loop after its record; the commit comes during the
// loop (CONNECT waits for it) or once it has ended (CONNECT runs at once).
TEST_F(OneClientSensorTest, ConnectDuringRunSendsOneEchoAndIdentifies) {
  StartConnectedBy(SimTransport::Tcp);
  ASSERT_EQ(tcp_con, 1);
  for (const bool commitDuringLoop : {true, false}) {
    SCOPED_TRACE(commitDuringLoop ? "commit during the loop" : "commit after the loop");
    Sim("log clear");
    LoopSteps steps(runRecords);
    steps.At(3, [commitDuringLoop] {
      DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_LEFT_CLICK);
      if (commitDuringLoop) DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_COMMIT);
    });
    Click(pPA, PANEL_BTNRun);  // returns once the loop has ended
    if (!commitDuringLoop) DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_COMMIT);
    ProcessSystemEvents();  // a CONNECT that waited for the loop runs now

    const std::string orders = Orders();
    const auto echo = orders.find("5:0");
    ASSERT_NE(echo, std::string::npos) << orders;
    EXPECT_GT(echo, 0U) << "records came first: " << orders;
    EXPECT_EQ(orders.substr(echo), kIdentification) << orders;
    EXPECT_EQ(Status(), "VELMAR-PX3.V2   build");
    EXPECT_EQ(tcp_con, 1);
    EXPECT_EQ(stop_flag, 1);
  }
}

TEST_F(TurnsAwaySensorTest, NextConversationOpensOnceTheSensorHasLetTheOldOneGo) {
  StartConnectedBy(SimTransport::Tcp);
  ASSERT_EQ(tcp_con, 1);
  for (const bool disconnectFirst : {false, true}) {
    SCOPED_TRACE(disconnectFirst ? "DISCONNECT, then CONNECT" : "CONNECT while connected");
    Sim("log clear");
    if (disconnectFirst) Click(pConn, CONN_CBTNDisconnect);
    Click(pConn, CONN_CBTNTryToConnect);
    EXPECT_EQ(Orders(), kIdentification);
    EXPECT_EQ(Status(), "VELMAR-PX3.V2   build");
    EXPECT_EQ(tcp_con, 1);
  }
}

}  // namespace
