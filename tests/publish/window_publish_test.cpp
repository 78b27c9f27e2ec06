// The window's "publish to MQTT": RUN against the simulator publishes each
// record it shows to a real broker, and the option, its broker, prefix and
// QoS are kept in the settings file, where a file without them reads as off.

#include <stdlib.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/identification.h"
#include "app/record_publishing.h"
#include "app/run_loop.h"
#include "files/settings_file.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "model/sensor_limits.h"
#include "publish/broker_fixture.h"
#include "publish/record_json.h"
#include "support/connect_fixture.h"
#include "support/panel_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Leaves the window's publishing stopped, its check box off and the loop flag idle after each
// test, so a test that ends early on a failed ASSERT hands no running publisher to the next one.
class WindowPublishTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so its outcome has to be
    // asked for here before the limits are set up.
    if (HasFatalFailure()) return;
    InitSensorLimits();
    stop_flag = LOOP_IDLE;
  }
  void TearDown() override {
    StopRecordPublishing();
    SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 0);
    stop_flag = LOOP_IDLE;
    SimTest::TearDown();
  }
};

TEST_F(WindowPublishTest, RunPublishesEveryRecordItShowsToTheBroker) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  // A broker hands an ordinary message only to those subscribed when it arrives, so the
  // subscription must stand before RUN starts or the first records would be missing from the
  // count. The + matches exactly one topic level, the serial number.
  Subscriber records(broker.port(), "velmar/+/record");
  ASSERT_TRUE(records.WaitForSubscription());
  const std::string address = "127.0.0.1:" + std::to_string(broker.port());
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, address);
  SetCtrlVal(pConn, CONN_RINGmqttQos, 1);

  // STOP once the broker has handed on a few records: they came while RUN ran.
  QTimer watch;
  // The timer fires from the event loop while Click is still inside RUN, which is how STOP can be
  // pressed at all. It may fire again before RUN has ended, so STOP can be delivered more than
  // once.
  QObject::connect(&watch, &QTimer::timeout, [&records] {
    if (records.messages().size() >= 20) DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
  });
  watch.start(5);
  // The counter runs on from whatever it held, so only the difference belongs to this RUN.
  const std::uint64_t before = runRecords;
  Click(pPA, PANEL_BTNRun);
  watch.stop();

  const std::uint64_t shown = runRecords - before;
  ASSERT_GE(shown, 20u);
  // The last records may still be on their way when RUN returns. The exact size check that follows
  // then catches a record published twice.
  ASSERT_TRUE(records.WaitForCount(shown));
  const std::vector<Received> got = records.messages();
  EXPECT_EQ(got.size(), shown);
  EXPECT_EQ(RecordLine(got.back().payload) + "\n", EvaluationJsonLine(raw))
      << "the last record shown is the last published";
  EXPECT_NE(ConnLog().find("MQTT: publishing the records to MQTT broker 127.0.0.1 port " +
                           std::to_string(broker.port())),
            std::string::npos)
      << ConnLog();
}

// The sensor's status names the line as the command line names it: a serial
// line with the device its port leads to.
class WindowLineNameTest : public ConnectTest {
 protected:
  // The same clean-up as in WindowPublishTest, without the loop flag, since no test of this class
  // starts RUN.
  void TearDown() override {
    StopRecordPublishing();
    SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 0);
    ConnectTest::TearDown();
  }
};

TEST_F(WindowLineNameTest, TheStatusNamesTheSerialLineWithItsDevice) {
  BrokerProcess broker;
  ASSERT_TRUE(broker.running()) << broker.error();
  Subscriber status(broker.port(), "velmar/+/status");
  ASSERT_TRUE(status.WaitForSubscription());
  StartConnectedBy(SimTransport::Pty);
  // Fixes the exact text first. The payload check below compares with LineName() itself and would
  // pass with a wrong name shared by both.
  ASSERT_EQ(LineName(), "serial port 1 (" + sim_->ptyPath() + ")");
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "127.0.0.1:" + std::to_string(broker.port()));
  StartRecordPublishing();
  ASSERT_TRUE(status.WaitForCount(1));
  const std::string payload = status.messages().front().payload;
  EXPECT_NE(payload.find("\"connection\":\"" + LineName() + "\""), std::string::npos) << payload;
}

TEST_F(WindowPublishTest, ASerialNumberAbove32767IsShownUnsigned) {
  // 40000 does not fit a signed 16-bit word: read as signed it would be 40000 - 65536 = -25536, in
  // the log and in the topic alike.
  ASSERT_EQ(Sim("set serial 40000"), "OK");
  ASSERT_EQ(InitDataExchange(), 1) << StatusLine();
  EXPECT_NE(ConnLog().find("\nSerial-No:40000\n"), std::string::npos) << ConnLog();
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  // No broker is started in this test; the line naming the topic is expected in the log all the
  // same.
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "127.0.0.1:" + std::to_string(FreePort()));
  StartRecordPublishing();
  EXPECT_NE(ConnLog().find(" under velmar/40000/record\n"), std::string::npos) << ConnLog();
}

// MQTT keeps topics that begin with $ for the server, and # is a wildcard that may stand in a
// subscription but not in the topic of a published message.
TEST_F(WindowPublishTest, ATopicPrefixNoRecordCanGoUnderIsRefused) {
  ASSERT_EQ(InitDataExchange(), 1) << StatusLine();
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "127.0.0.1:" + std::to_string(FreePort()));
  // (The text box takes no prefix too long for a topic.)
  for (const char* prefix : {"$SYS", "plant/#"}) {
    SetCtrlVal(pConn, CONN_STRINGmqttPrefix, prefix);
    // What this prefix adds to the log, not what the one before left there.
    const std::size_t from = ConnLog().size();
    StartRecordPublishing();
    const std::string added = ConnLog().substr(from);
    EXPECT_NE(added.find("MQTT: no records published: the topic prefix is refused: "),
              std::string::npos)
        << prefix << ": " << added;
    // A refused prefix must also stop the start: the log may not announce publishing after the
    // refusal.
    EXPECT_EQ(added.find("MQTT: publishing the records"), std::string::npos) << prefix;
  }
  // TearDown of this class does not touch the prefix, so the test puts it back itself.
  SetCtrlVal(pConn, CONN_STRINGmqttPrefix, "velmar");
}

TEST_F(WindowPublishTest, TheOptionIsKeptInTheSettingsFileAndAbsentReadsAsOff) {
  // The settings stay in the test's folder, whatever the environment says.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string oldXdg = xdg != nullptr ? xdg : "";
  const std::string config = tempDir_ + "/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string path = tempDir_ + "/VELMAR-Vudad.ini";
  std::ofstream(path, std::ios::binary) << "[CONNECTION]\r\nCOMM TYPE = 1\r\n";
  // Switched on before a file without an [MQTT] section is read, so the 0 found afterwards can
  // only come from ReadIniFile.
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  ReadIniFile(path);
  int on = 1;
  GetCtrlVal(pConn, CONN_CHECKpublishMqtt, on);
  EXPECT_EQ(on, 0) << "a file of an older version publishes nothing";

  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 1);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "broker.plant.example:1884");
  SetCtrlVal(pConn, CONN_STRINGmqttPrefix, "plant7");
  SetCtrlVal(pConn, CONN_RINGmqttQos, 1);
  ASSERT_EQ(WriteIniFile(path).result, 0);
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  // The file is read in binary mode, so this also checks the CRLF line ends, the order of the
  // keys, and that texts are quoted while numbers are not.
  EXPECT_NE(text.str().find("[MQTT]\r\nPublish = 1\r\nBroker = \"broker.plant.example:1884\"\r\n"
                            "Topic prefix = \"plant7\"\r\nQoS = 1\r\n"),
            std::string::npos)
      << text.str();

  // Every control gets a value other than the saved one, so the values checked below must have
  // come from the file.
  SetCtrlVal(pConn, CONN_CHECKpublishMqtt, 0);
  SetCtrlVal(pConn, CONN_STRINGmqttBroker, "");
  SetCtrlVal(pConn, CONN_STRINGmqttPrefix, "velmar");
  SetCtrlVal(pConn, CONN_RINGmqttQos, 0);
  ReadIniFile(path);
  int qos = 0;
  std::string broker;
  std::string prefix;
  GetCtrlVal(pConn, CONN_CHECKpublishMqtt, on);
  GetCtrlVal(pConn, CONN_STRINGmqttBroker, broker);
  GetCtrlVal(pConn, CONN_STRINGmqttPrefix, prefix);
  GetCtrlVal(pConn, CONN_RINGmqttQos, qos);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(broker, "broker.plant.example:1884");
  EXPECT_EQ(prefix, "plant7");
  EXPECT_EQ(qos, 1);
  // An unset variable and an empty one are different to the environment, so one that was absent is
  // removed again instead of being set to an empty text.
  if (xdg != nullptr) {
    setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
