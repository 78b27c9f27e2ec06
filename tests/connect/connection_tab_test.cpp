// The connection tab's callbacks, driven the way the operator's clicks reach
// them, against the simulated sensor.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/connection_tab.h"
#include "app/enabling.h"
#include "app/identification.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/status_line.h"
#include "app/transfer.h"
#include "files/audit_trail.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using ConnectionTabTest = ConnectTest;

// Starts from -1 and accepts nothing but 1, so a read that leaves the variable untouched counts as
// not visible.
bool Visible(int panel, int control) {
  int visible = -1;
  GetCtrlAttribute(panel, control, Attr::Visible, visible);
  return visible == 1;
}

// The address field is a combo box and is asked through its own attribute call. The raw value is
// returned, so a -1 left by a read that set nothing differs from the 0 expected of a hidden field.
int ComboVisible() {
  int visible = -1;
  Combo_GetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::Visible, &visible);
  return visible;
}

// Copies the address list from index 0 on, so front() is the top entry, the one used last.
std::vector<std::string> History() {
  int count = 0;
  Combo_GetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::NumItems, &count);
  std::vector<std::string> entries(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Combo_GetValueFromIndex(pConn, CONN_STRINGipAddress, i, entries[static_cast<std::size_t>(i)]);
  }
  return entries;
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, so a
// caller's search for a setting fails with its own message.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ConnectionTabTest, TransportSwitchShowsTheMatchingControls) {
  StartProgram();
  // TCP/IP comes first and RS-232 second, so the serial controls hidden in the first pass must
  // come back in the second.
  for (const bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "TCP/IP" : "RS-232");
    // The value is set before the commit is delivered, because the callback has to find the new
    // choice in the control.
    SetCtrlVal(pConn, CONN_DROPComType, tcp ? 1 : 0);
    DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
    EXPECT_EQ(comtype, tcp ? COMTYPE_TCP : COMTYPE_RS232);
    EXPECT_EQ(Visible(pConn, CONN_DROPBaudRate), !tcp);
    EXPECT_EQ(Visible(pConn, CONN_NUMrs232comport), !tcp);
    EXPECT_EQ(Visible(pConn, CONN_CBTNChangeBaudRate), !tcp);
    EXPECT_EQ(Visible(pPA, PANEL_NUMportInfo), !tcp);
    EXPECT_EQ(Visible(pConn, CONN_StringPortNumber), tcp);
    EXPECT_EQ(Visible(pConn, CONN_TEXTMSGipAddress), tcp);
    EXPECT_EQ(Visible(pPA, PANEL_STRINGhostInfo), tcp);
    EXPECT_EQ(ComboVisible(), tcp ? 1 : 0);
  }
}

TEST_F(ConnectionTabTest, HelpPopupsSitBesideThePortField) {
  StartProgram();
  const std::vector<std::pair<int, const char*>> controls = {
      {CONN_DROPComType,
       "COMUNICATION TYPE:\nSelect the type of the data-transfer:\nRS-232: "
       "3-wire serial RS-232 interface. \nTCP/IP: data transfer via network "
       "protocol."},
      {CONN_DROPBaudRate,
       "BAUDRATE:\nDrop-Down-List to set the baudrate \nof the RS-232 serial interface."},
      {CONN_NUMrs232comport,
       "SELECT-COM-PORT [1..256]:\nNumerical input to select a valid "
       "port\nnumber for the RS232 COM port.\nValid COM: 1 ... 256"},
      {CONN_CBTNTryToConnect,
       "CONNECT BUTTON:\nOutput a serial data-frame to sensor and\nwaiting for an echo! The "
       "data-frame is sent\nwith the preset baudrate and rs232port port number."},
      {CONN_CBTNDisconnect, "DISCONNECT:\nCloses the RS232 or TCP port to the sensor."},
  };
  // The port field's place is read once: the popup's position is reckoned from it for each of the
  // controls, not just for the port field itself.
  int portTop = 0, portLeft = 0, h = 0, w = 0;
  GetCtrlBoundingRect(pConn, CONN_NUMrs232comport, &portTop, &portLeft, &h, &w);
  for (const auto& [control, text] : controls) {
    // Hidden before each click, so that finding it visible afterwards shows that this click opened
    // it and not the one before.
    HidePanel(pPO);
    DeliverEvent(pConn, control, EVENT_RIGHT_CLICK);
    int top = 0, left = 0, height = 0, width = 0, shown = 0;
    GetCtrlBoundingRect(pConn, control, &top, &left, &height, &width);
    GetPanelAttribute(pPO, Attr::Visible, shown);
    EXPECT_EQ(shown, 1) << control;
    std::string help;
    GetCtrlVal(pPO, POPUP_TEXThelp, help);
    EXPECT_EQ(help, text) << control;
    int popupTop = 0, popupLeft = 0;
    GetPanelAttribute(pPO, Attr::Top, popupTop);
    GetPanelAttribute(pPO, Attr::Left, popupLeft);
    // The control's own top is added to the port field's top, and its width to the port field's
    // left. For the port field itself the popup's top is therefore twice the field's top.
    EXPECT_EQ(popupTop, portTop + top) << control;
    EXPECT_EQ(popupLeft, portLeft + width) << control;
  }
}

TEST_F(ConnectionTabTest, AddressHistoryMovesEntriesUpAndKeepsTen) {
  StartProgram();
  for (int i = 9; i >= 0; --i) {
    Combo_InsertComboItem(pConn, CONN_STRINGipAddress, 0, "10.0.0." + std::to_string(i));
  }
  // Enabled by hand, so that the check for a dimmed button below shows what the commit did.
  SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 0);

  // The fifth entry moves to the top; nothing is lost.
  SetCtrlVal(pConn, CONN_STRINGipAddress, "10.0.0.4");
  DeliverEvent(pConn, CONN_STRINGipAddress, EVENT_COMMIT);
  std::vector<std::string> history = History();
  ASSERT_EQ(history.size(), 10U);
  EXPECT_EQ(history[0], "10.0.0.4");
  EXPECT_EQ(history[4], "10.0.0.3");
  EXPECT_EQ(history[5], "10.0.0.5");
  EXPECT_EQ(szIPhostName.view(), "10.0.0.4");
  EXPECT_TRUE(Dimmed(pConn, CONN_CBTNAcceptComSetting));

  // A new address pushes the oldest out.
  SetCtrlVal(pConn, CONN_STRINGipAddress, "sensor.local");
  DeliverEvent(pConn, CONN_STRINGipAddress, EVENT_COMMIT);
  history = History();
  ASSERT_EQ(history.size(), 10U);
  EXPECT_EQ(history[0], "sensor.local");
  EXPECT_EQ(history[1], "10.0.0.4");
  EXPECT_EQ(history[9], "10.0.0.8");

  // The second update path keeps the text in its own buffer.
  const std::string globalHost = szIPhostName.str();
  SetCtrlVal(pConn, CONN_STRINGipAddress, "10.0.0.9x");
  // Called directly rather than through an event. It works on the same history as the commit
  // above, so the new entry goes to the top and the list stays at ten, but szIPhostName must not
  // change.
  CC_EDITIpAdress(pConn, CONN_STRINGipAddress, EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(szEditIpAddress.view(), "10.0.0.9x");
  EXPECT_EQ(szIPhostName.view(), globalHost);
  EXPECT_EQ(History().front(), "10.0.0.9x");
  EXPECT_EQ(History().size(), 10U);
}

TEST_F(ConnectionTabTest, PortNumberEditWithdrawsAcceptAndConnectTakesLeadingDigits) {
  StartProgram();
  // ACCEPT is enabled first, so that the commit has something to withdraw; the successful CONNECT
  // further down enables it again.
  SetCtrlAttribute(pConn, CONN_CBTNAcceptComSetting, Attr::Dimmed, 0);
  DeliverEvent(pConn, CONN_StringPortNumber, EVENT_COMMIT);
  EXPECT_TRUE(Dimmed(pConn, CONN_CBTNAcceptComSetting));

  // With letters after the real port, tcp_port gets the number in front of them, while szPortNum
  // keeps the text as it was typed.
  ConnectOverTcp(std::to_string(sim_->tcpPort()) + "abc");
  EXPECT_EQ(tcp_port, sim_->tcpPort());
  EXPECT_EQ(szPortNum.view(), std::to_string(sim_->tcpPort()) + "abc");
  EXPECT_EQ(tcp_con, 1);
  EXPECT_FALSE(Dimmed(pConn, CONN_CBTNAcceptComSetting));
  EXPECT_TRUE(Visible(pPA, PANEL_STRINGhostInfo));
}

// The description's text stays; the log adds what was wrong with the number.
TEST_F(ConnectionTabTest, APortNumberThatIsNoPortIsNamedInTheLog) {
  StartProgram();
  // One text without a leading digit, one number above 65535 and one below 1. Letters after a
  // valid number are accepted, as the test above shows.
  for (const char* port : {"abc", "99999", "0"}) {
    SCOPED_TRACE(port);
    ConnectOverTcp(port);
    EXPECT_EQ(tcp_con, 0);
    EXPECT_EQ(Status(), "InvalidParameter");
    EXPECT_NE(Log().find(std::string("InvalidParameter\nPort number \"") + port +
                         "\" is not a TCP port: a whole number from 1 to 65535\n"),
              std::string::npos)
        << Log();
  }
}

TEST_F(ConnectionTabTest, ConnectOverSerialEndsTheOpenTcpConversationFirst) {
  StartProgram();
  MapPortOne(true);
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  // Clears the simulator's record of the TCP connect, so that Orders() begins with what the serial
  // CONNECT sends.
  Sim("log clear");

  SetCtrlVal(pConn, CONN_DROPComType, 0);
  DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
  SetCtrlVal(pConn, CONN_NUMrs232comport, 1);
  Click(pConn, CONN_CBTNTryToConnect);
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(tcp_hconversation, 0U);
  EXPECT_EQ(rs232_con, 1);
  // Eleven characters reach up to the colon of the third request, so its second number and what
  // follows are left open.
  EXPECT_EQ(Orders().substr(0, 11), "5:0 7:0 10:");
  EXPECT_EQ(Status(), "VELMAR-PX3.V2   build");
  const std::string log = Log();
  EXPECT_NE(
      log.find("TRY TO CONNECT! ...\nRS232 open-com-port: successful!\nEcho Check - Line Ok!\n"),
      std::string::npos)
      << log;
}

// A CONNECT runs the window's set-up again; its context menus stay as they
// were, each item once.
TEST_F(ConnectionTabTest, ConnectAgainKeepsEachContextMenuItemOnce) {
  StartProgram();
  struct Menu {
    int panel;
    int control;
    std::string labels;
  };
  std::vector<Menu> menus{{pTTAB, TTAB_TABLEteach, {}}, {pSpec, SPEC_GRAPHSpectra, {}}};
  // The labels are noted after start-up, when the set-up has run once. They are the measure for
  // the comparison after two more runs.
  for (Menu& m : menus) ASSERT_GE(GetCtrlMenuItemLabels(m.panel, m.control, m.labels), 0);
  ConnectOverTcp();
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  for (const Menu& m : menus) {
    std::string labels;
    GetCtrlMenuItemLabels(m.panel, m.control, labels);
    EXPECT_EQ(labels, m.labels);
  }
}

// The recorder page: asked for on the command line it is there and in front
// once the sensor is identified; Ctrl+R hides and shows it; a CONNECT, which
// sets the window up again, leaves it as the operator chose.
TEST_F(ConnectionTabTest, TheRecorderPageComesWithTheOptionAndTheKeys) {
  ProgramOptions options;
  options.showRecorder = true;
  // The first argument has the program connect over the serial line at start-up, which the page
  // needs because it appears once the sensor is identified.
  StartProgram(true, options);
  ASSERT_EQ(rs232_con, 1);
  const auto shown = [] {
    int visible = 0;
    GetTabPageAttribute(pPA, PANEL_TABmain, TABMAIN_PAGE_REC, Attr::Visible, visible);
    return visible == 1;
  };
  const auto front = [] {
    int page = -1;
    GetActiveTabPage(pPA, PANEL_TABmain, &page);
    return page;
  };
  EXPECT_TRUE(shown());
  EXPECT_EQ(front(), TABMAIN_PAGE_REC);

  QWidget* window = PanelWidget(pPA);
  window->activateWindow();
  // Activation is up to the window system and takes time. A shortcut works in the active window,
  // so the keys must not be sent before it is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(shown());
  // A hidden page cannot stay in front, so hiding it must also bring another page forward.
  EXPECT_NE(front(), TABMAIN_PAGE_REC);
  QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(shown());
  EXPECT_EQ(front(), TABMAIN_PAGE_REC);

  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  // Just the page's presence is checked here; which page a CONNECT leaves in front is not part of
  // this test.
  EXPECT_TRUE(shown());
}

// The buttons DISCONNECT dims and a successful CONNECT enables again.
std::vector<std::pair<int, int>> SensorButtons() {
  // The panel handles are read at the time of the call, so call this after StartProgram.
  return {{pPA, PANEL_BTNVideo},
          {pPA, PANEL_BTNStop},
          {pPA, PANEL_BTNSend},
          {pPA, PANEL_BTNGet},
          {pConn, CONN_CBTNAcceptComSetting},
          {pConn, CONN_CBTNChangeBaudRate},
          {pTTAB, TTAB_ButtonTeach}};
}

TEST_F(ConnectionTabTest, DisconnectWithNothingOpenOnlyReportsAndDims) {
  StartProgram();
  // Notes what the start-up left in rs232_con, because a DISCONNECT with nothing open must leave
  // that value as it is.
  const std::int32_t failedOpen = rs232_con;
  // No loop is running; the flag is set by hand so that LOOP_IDLE below can be put down to
  // DISCONNECT.
  stop_flag = LOOP_RUNNING;
  Click(pConn, CONN_CBTNDisconnect);
  EXPECT_EQ(Status(), "SENSOR DISCONNECTED!");
  const std::string log = Log();
  // The text has 20 characters and the line break makes 21, so this compares the very end of the
  // log.
  EXPECT_EQ(log.substr(log.size() - 21), "SENSOR DISCONNECTED!\n");
  EXPECT_EQ(rs232_con, failedOpen);
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  for (const auto& [panel, control] : SensorButtons()) {
    EXPECT_TRUE(Dimmed(panel, control)) << control;
  }
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  for (const auto& [panel, control] : SensorButtons()) {
    EXPECT_FALSE(Dimmed(panel, control)) << control << " enabled again by CONNECT";
  }
}

// DISCONNECT releases what is open, not what the tab shows since.
TEST_F(ConnectionTabTest, DisconnectClosesTheOpenTransportWhateverTheTabShows) {
  StartProgram(true);
  ASSERT_EQ(rs232_con, 1);
  // The field now says 7 while port 1 is open. A DISCONNECT that went by the field would leave
  // port 1 open.
  SetCtrlVal(pConn, CONN_NUMrs232comport, 7);
  Click(pConn, CONN_CBTNDisconnect);
  EXPECT_EQ(rs232_con, 0);
  // Asks the serial layer about port 1 itself, so the test does not rest on the rs232_con flag
  // alone.
  EXPECT_EQ(GetInQLen(1), RS232_ERR_PORT_NOT_OPEN);

  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  SetCtrlVal(pConn, CONN_DROPComType, 0);
  // The commit moves the tab to RS-232 but leaves the TCP conversation open, and that is what
  // DISCONNECT has to find.
  DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
  Click(pConn, CONN_CBTNDisconnect);
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(tcp_hconversation, 0U);
}

TEST_F(ConnectionTabTest, AcceptWritesTheSettingsAndShowsTheFirstPages) {
  StartProgram();
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  // Other pages are put in front first, so that the pages found afterwards are there because of
  // ACCEPT.
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VIDEO);
  Click(pConn, CONN_CBTNAcceptComSetting);
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_PARA1);
  EXPECT_EQ(ActivePage(PANEL_TABgraph), TABGRAPH_PAGE_VISP);
  const std::string file = ReadFile(settingsFile_);
  // The transport is written as a bare number, the address and the port number as quoted text.
  EXPECT_NE(file.find("COMM TYPE = 1"), std::string::npos) << file;
  EXPECT_NE(file.find("IP ADDRESS = \"127.0.0.1\""), std::string::npos) << file;
  EXPECT_NE(file.find("PORT NUMBER = \"" + std::to_string(sim_->tcpPort()) + "\""),
            std::string::npos)
      << file;
}

// ACCEPT saves the tab's port number; the line stays on the port that is open.
TEST_F(ConnectionTabTest, AcceptKeepsTheOpenSerialPortInUse) {
  StartProgram(true);
  ASSERT_EQ(rs232_con, 1);
  SetCtrlVal(pConn, CONN_NUMrs232comport, 7);
  Click(pConn, CONN_CBTNAcceptComSetting);
  EXPECT_NE(ReadFile(settingsFile_).find("RS232 PORT = 7"), std::string::npos);
  EXPECT_EQ(rs232port, 1);
  // An echo over the line shows that port 1 still works after ACCEPT, beyond the variable's
  // keeping its value.
  EXPECT_EQ(CheckComLine(), 1) << Status();
  Click(pConn, CONN_CBTNDisconnect);
  EXPECT_EQ(rs232_con, 0);
  // Nothing is left open: the port can be opened again at once.
  EXPECT_EQ(InitRS232(1, rs232baudrate), 1);
}

TEST_F(ConnectionTabTest, ConnectLeftClickTurnsTheTextsBlackAgain) {
  StartProgram();
  // Brings about the state of a lost sensor, red text and dimmed buttons, which the click then has
  // to undo in part.
  DimmButtons(2);  // acts as 1
  int color = 0;
  GetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, color);
  EXPECT_EQ(color, VAL_RED);
  EXPECT_TRUE(Dimmed(pConn, CONN_CBTNGenerateHardwareInfo));
  EXPECT_TRUE(Dimmed(pPA, PANEL_BTNVideo));
  stop_flag = LOOP_RUNNING;
  // Just the mouse-down is sent, without a commit: the run flag and the text colors are reset
  // before CONNECT itself starts.
  DeliverEvent(pConn, CONN_CBTNTryToConnect, EVENT_LEFT_CLICK);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  GetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, color);
  EXPECT_EQ(color, VAL_BLACK);
  GetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, color);
  EXPECT_EQ(color, VAL_BLACK);
  DimmButtons(0);
  EXPECT_FALSE(Dimmed(pConn, CONN_CBTNGenerateHardwareInfo));
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNVideo));
}

// An exchange waits for its reply; the operator's click arrives meanwhile. The
// command waits for the line: it runs once the exchange is over, never inside it.
class BusyLineTest : public ConnectTest, public testing::WithParamInterface<int> {};

TEST_P(BusyLineTest, ButtonsThatTouchTheLineRunOnceTheWaitingExchangeIsOver) {
  StartProgram(true);
  ASSERT_EQ(rs232_con, 1);
  // Holds back the answer to order 5, the echo that CheckComLine sends, which leaves time for the
  // click to land inside the exchange.
  Sim("fault delay 600 order 5");
  const int control = GetParam();
  // Declared before click, so that it outlives the step that writes to it.
  std::string logDuringWait;
  // The step runs from event processing once an exchange is under way, that is, inside the
  // CheckComLine call below. taken() tells whether that happened; without it the test could pass
  // with no click at all.
  const StepWhen click(ExchangeInProgress, [&] {
    Click(pConn, control);
    // Copied while the exchange still waits, so a command that ran too early would show up in it.
    logDuringWait = Log();
  });
  EXPECT_EQ(CheckComLine(), 1);
  EXPECT_TRUE(click.taken()) << "the click landed while the exchange waited";
  EXPECT_EQ(rs232_con, 1) << "nothing closed the port under the exchange";
  EXPECT_EQ(Status(), "Echo Check - Line Ok!");
  EXPECT_EQ(logDuringWait.find("SENSOR DISCONNECTED!"), std::string::npos);

  // The line is free: the command runs at the next pass of event processing.
  ProcessSystemEvents();
  const std::string log = Log();
  const char* ran = control == CONN_CBTNTryToConnect ? "TRY TO CONNECT! ..."
                    : control == CONN_CBTNDisconnect ? "SENSOR DISCONNECTED!"
                                                     : "Baudrate-change OK!";
  EXPECT_NE(log.find(ran), std::string::npos) << log;
  // The first and the last match are at the same place just when the text occurs once, so a
  // command run twice fails here.
  EXPECT_EQ(log.find(ran), log.rfind(ran)) << "ran once: " << log;
  // DISCONNECT leaves no line to try; the other two must leave one that answers.
  if (control != CONN_CBTNDisconnect) {
    EXPECT_EQ(CheckComLine(), 1) << "the line still works";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, BusyLineTest,
                         testing::Values(CONN_CBTNTryToConnect, CONN_CBTNDisconnect,
                                         CONN_CBTNChangeBaudRate));

// The operator switches the transport drop-down while an exchange waits: the
// exchange finishes on the transport it started on.
TEST_F(ConnectionTabTest, TransportSwitchDuringAWaitingExchangeLeavesItAlone) {
  for (const bool overTcp : {true, false}) {
    SCOPED_TRACE(overTcp ? "TCP exchange, switch to RS-232" : "RS-232 exchange, switch to TCP");
    // Without TCP the program connects over the serial line at start-up; for TCP it starts without
    // one and connects afterwards.
    StartProgram(!overTcp);
    if (overTcp) ConnectOverTcp();
    ASSERT_EQ(comtype, overTcp ? COMTYPE_TCP : COMTYPE_RS232);
    Sim("fault delay 600 order 5");
    bool switched = false;
    const StepWhen switchOver(ExchangeInProgress, [&] {
      SetCtrlVal(pConn, CONN_DROPComType, overTcp ? 0 : 1);
      DeliverEvent(pConn, CONN_DROPComType, EVENT_COMMIT);
      // Read inside the step: true means that comtype had already changed while the exchange was
      // still under way, so the exchange cannot have gone by comtype for its remaining part.
      switched = ExchangeInProgress() && comtype == (overTcp ? COMTYPE_RS232 : COMTYPE_TCP);
    });
    EXPECT_EQ(CheckComLine(), 1) << szStatus.str();
    EXPECT_TRUE(switched);
    EXPECT_EQ(Status(), "Echo Check - Line Ok!");
    // The next pass starts the program anew on the other transport, so this one has to be ended
    // first.
    ShutDown();
  }
}

// CONNECT lets events run before it opens the line; a GET, SEND or hardware
// dump clicked then must not start on the line it is about to open, and runs
// once CONNECT is done.
TEST_F(ConnectionTabTest, SensorButtonsWaitForConnectToEnd) {
  struct Case {
    int panel;
    int control;
    const char* lastOrders;  // what the sensor receives once CONNECT is done
  };
  StartProgram();
  const Case cases[] = {
      {pPA, PANEL_BTNGet, "2:0 2:2"},
      {pPA, PANEL_BTNSend, "2:0 2:2 1:0 1:2"},  // RAM read first: the audit's before
      {pConn, CONN_CBTNGenerateHardwareInfo, "194:42330"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastOrders);
    Sim("log clear");
    // A timer of 0 ms fires at the next event processing, which takes place inside the CONNECT
    // started on the next line. That puts the click in the middle of CONNECT.
    QTimer::singleShot(0, [&] { DeliverEvent(c.panel, c.control, EVENT_COMMIT); });
    ConnectOverTcp();
    EXPECT_EQ(Orders().substr(0, 3), "5:0") << "the echo is the first request";
    // Taken before events are processed again, so it marks where CONNECT's own requests end and
    // the delayed command's begin.
    const std::string connectOrders = Orders();
    ProcessSystemEvents();
    const std::string orders = Orders();
    // Must stop the test on failure: with nothing added, the substr below would start beyond the
    // end of the string and throw.
    ASSERT_GT(orders.size(), connectOrders.size()) << "the command ran: " << orders;
    // The extra 1 skips the blank between two requests. For GET, what remains after CONNECT's
    // requests is "2:0 2:2".
    EXPECT_EQ(orders.substr(connectOrders.size() + 1), c.lastOrders);
  }
}

// Keeps a second descriptor on the simulator's terminal, so the line speed can be read without
// asking the program.
class BaudRateTest : public ConnectTest {
 protected:
  // The program is shut down first and our descriptor closed last; fd_ is still -1 if the test
  // never opened it.
  void TearDown() override {
    ConnectTest::TearDown();
    if (fd_ >= 0) ::close(fd_);
  }
  // Our own view of the pseudo-terminal, opened before the program takes it.
  speed_t LineSpeed() const {
    // The speed belongs to the terminal and not to a descriptor, so what the program sets on its
    // own descriptor is seen through this one.
    termios tio{};
    EXPECT_EQ(::tcgetattr(fd_, &tio), 0);
    return ::cfgetospeed(&tio);
  }
  int fd_ = -1;
};

TEST_F(BaudRateTest, AcknowledgedChangeReopensThePortAtTheNewRate) {
  // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
  fd_ = ::open(sim_->ptyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd_, 0);
  StartProgram(true);
  ASSERT_EQ(rs232_con, 1);
  EXPECT_EQ(LineSpeed(), B115200);
  const std::string audit = std::string(testing::TempDir()) + "baud-audit.jsonl";
  // Removes what an earlier run may have left, because the first line of the file is the one
  // checked below.
  std::remove(audit.c_str());
  SetAuditLogFile(audit);

  // Entry 2 of the list is 38400, as the simulator's reply "OK 2 38400" confirms; the line starts
  // at 115200.
  SetCtrlVal(pConn, CONN_DROPBaudRate, 2);
  Click(pConn, CONN_CBTNChangeBaudRate);
  SetAuditLogFile("");
  EXPECT_EQ(sim_->command("get baud"), "OK 2 38400");
  // The audit log has the change, the rate before and after.
  std::ifstream logged(audit);
  std::string line;
  ASSERT_TRUE(std::getline(logged, line));
  EXPECT_NE(line.find("\"change\":\"baud-rate\""), std::string::npos) << line;
  EXPECT_NE(line.find("{\"field\":\"RS-232 baud rate\",\"before\":115200,\"after\":38400}"),
            std::string::npos)
      << line;
  std::remove(audit.c_str());
  EXPECT_EQ(LineSpeed(), B38400);
  EXPECT_EQ(Status(), "RS232 open-com-port: successful!");
  EXPECT_EQ(rs232_con, 1);
  EXPECT_EQ(rs232baudrate, 2);
  const std::string log = Log();
  // The order counts: the sensor's acknowledgement is logged before the port is opened again at
  // the new rate.
  EXPECT_NE(log.find("Try to change baudrate...\nBaudrate-change OK!\nRS232 open-com-port: "
                     "successful!\nRS232 open-com-port: successful!\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CheckComLine(), 1);
}

TEST_F(BaudRateTest, UnacknowledgedChangeKeepsTheOldRate) {
  fd_ = ::open(sim_->ptyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd_, 0);
  StartProgram(true);
  ASSERT_EQ(rs232_con, 1);
  // The request gets no answer, so the program cannot know whether the sensor has changed its
  // rate.
  Sim("fault drop order 190");
  SetCtrlVal(pConn, CONN_DROPBaudRate, 0);
  Click(pConn, CONN_CBTNChangeBaudRate);
  // The sensor may have switched; without its word the port stays as it was.
  EXPECT_EQ(Status(), "Timeout: changing RS-232-baudrate...");
  EXPECT_EQ(LineSpeed(), B115200);
  EXPECT_EQ(rs232_con, 1);
  const std::string log = Log();
  // The short text comes first, then the port with its device path and the cause.
  const std::string tail = "Timeout: changing RS-232-baudrate...\nserial port 1 (" +
                           sim_->ptyPath() + "): no answer within 1.5 s\n";
  // Guards the subtraction below: the sizes are unsigned, and a log shorter than the tail would
  // give a huge start position.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
}

}  // namespace
