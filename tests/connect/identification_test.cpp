// Connection set-up and sensor identification: the tables on their own, then
// the real start-up and CONNECT against the simulated sensor.

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/identification.h"
#include "app/main_window.h"
#include "app/panel_mapping.h"
#include "app/status_line.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/rs232.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "support/connect_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// What the simulated sensor's version looks like in the status line. The full text begins
// "VELMAR-PX3.V2.05 build 17", and the shortened form drops both the "05" and everything after
// "build".
constexpr const char* kVersionOfSim = "VELMAR-PX3.V2   build";
// Each entry is one request in the form order:argument. Order 5 is the echo, 7 the firmware text,
// 10 the hardware record, and the four requests of order 2 fetch the sets. The order matters: a
// sensor refused at 7 or 10 must never be asked for what follows.
constexpr const char* kAllExchanges = "5:0 7:0 10:0 2:1 2:3 2:0 2:2";

// The display text is the part before the first dot, a dot, the part up to the next dot, three
// blanks, and then the second blank-separated word of the rest. "A.B.C  D  E" gives A, B, skips C
// and takes D. Parts that are missing stay empty, but the dot and the blanks are still written, so
// even an empty input gives four characters.
TEST(VersionText, TokensMakeTheDisplayForm) {
  struct Case {
    const char* firmware;
    const char* display;
  };
  const std::vector<Case> cases = {
      {"VELMAR-PX1.V2.05 build 7", "VELMAR-PX1.V2   build"},
      {"no dots here", "no dots here.   "},
      {"..A..B 1 2", "A.B 1 2   "},  // leading separators skipped; no third "."
      {"A.B.C  D  E", "A.B   D"},
      {"X.Y", "X.Y   "},
      {"", ".   "},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionDisplayText(c.firmware), c.display) << c.firmware;
  // Cut to the 71 characters of a status text.
  EXPECT_EQ(VersionDisplayText(std::string(100, 'A')).size(), 71U);
}

// The lookup is made on the shortened display text, so a family has to match at the beginning and
// whatever follows the name is ignored. A family that is known but refused still returns an entry,
// because the caller needs its message.
TEST(VersionText, FamilyVerdictByBeginning) {
  for (const char* name : {"K-VEX-VELMAR", "VELMAR-PX1", "VELMAR-PX2", "VELMAR-PX3"}) {
    const SensorFamily* family = FindSensorFamily(std::string(name) + ".V2   build");
    ASSERT_NE(family, nullptr) << name;
    EXPECT_TRUE(family->compatible) << name;
  }
  for (const char* name : {"K-VEX-NA", "K-VEX-NB", "K-VEX-NC", "MTR12", "TINTARO3"}) {
    const SensorFamily* family = FindSensorFamily(std::string(name) + ".V2   build");
    ASSERT_NE(family, nullptr) << name;
    EXPECT_FALSE(family->compatible) << name;
    EXPECT_FALSE(family->message.empty()) << name;
  }
  // An unknown family gives nullptr, which differs from a known incompatible one: the caller has
  // no message to show. A leading blank is enough to spoil the match, as the next check shows.
  EXPECT_EQ(FindSensorFamily("VELMAR-PX4.V2   build"), nullptr);
  EXPECT_EQ(FindSensorFamily(" VELMAR-PX3"), nullptr);
}

// The record is decoded byte by byte, lowest byte first. C3 5C 09 00 becomes 0x00095CC3, which is
// 613571. The layout is fixed by the sensor, so moving or resizing one field shifts all those
// behind it.
TEST(HardwareRecord, DecodesLittleEndianFields) {
  const std::array<std::uint8_t, HWINFO_SIZE> bytes = {0xC3, 0x5C, 0x09, 0x00,  // 613571
                                                       0xEA, 0xDA, 0x0A, 0x00,  // board 711402
                                                       0x40, 0x9C,  // serial 40000, read as -25536
                                                       0xCD, 0x00,  // firmware 205
                                                       0x02, 0x00,  // not used
                                                       0x00, 0x04,  // 1024 pixels
                                                       0x00, 0x5A, 0x62, 0x02,  // not used
                                                       0xFF, 0x0F,              // ADC maximum 4095
                                                       0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  const HardwareInfo info = DecodeHardwareInfo(bytes);
  EXPECT_EQ(info.identification, 613571U);
  EXPECT_EQ(info.board, 711402U);
  // The serial number is a signed 16-bit field, so values above 32767 come out negative: 40000 -
  // 65536 = -25536.
  EXPECT_EQ(info.serial, -25536);
  EXPECT_EQ(info.firmware, 205);
  EXPECT_EQ(info.pixels, 1024);
  EXPECT_EQ(info.adcMax, 4095);
  // This field starts at byte 24, so 03 04 05 06 gives 0x06050403. The bytes 01 02 before it
  // belong to no checked field, and the expected value would change if they were taken in.
  EXPECT_EQ(info.reserved24, 0x06050403U);
}

// The factor comes from a table of exact pixel counts and is not a division by 256: 1792 gives 8,
// where the division would give 7. A count outside the table, even 2047 beside 2048, gives 0, and
// the caller has to replace that before scaling.
TEST(HardwareRecord, PixelScaleTable) {
  struct Case {
    std::int16_t pixels;
    std::uint16_t k;
  };
  const std::vector<Case> cases = {
      {256, 1},    {512, 2},    {768, 3},    {1024, 4},  {1180, 5},  {1280, 5},  {1536, 6},
      {1792, 8},   {1920, 8},   {2048, 8},   {2360, 10}, {2560, 10}, {3072, 12}, {4096, 16},
      {4608, 18},  {4720, 18},  {5120, 18},  {6144, 24}, {8192, 32}, {9216, 40}, {9440, 40},
      {10240, 40}, {12288, 48}, {16384, 64}, {1000, 0},  {0, 0},     {-1, 0},    {2047, 0}};
  for (const Case& c : cases) EXPECT_EQ(PixelScaleFactor(c.pixels), c.k) << c.pixels;
}

// Leading blanks are skipped and reading stops at the first character that is no digit; text
// without a number gives 0. A huge number ends at 65536, one above the highest TCP port, so it
// stays recognisably out of range instead of wrapping round to a valid port.
TEST(Texts, PortNumberTakesLeadingDigits) {
  EXPECT_EQ(TcpPortFromText("5000abc"), 5000);
  EXPECT_EQ(TcpPortFromText(""), 0);
  EXPECT_EQ(TcpPortFromText("abc"), 0);
  EXPECT_EQ(TcpPortFromText("  6000"), 6000);
  EXPECT_EQ(TcpPortFromText("99999999999999"), 65536);  // no overflow; the connect refuses it
  EXPECT_EQ(BaudRateOf(2), 38400);
  EXPECT_EQ(BaudRateOf(9), 115200);
  // The texts are compared exactly, and "I/0" is written with a zero here. Serial and TCP errors
  // have separate tables, so -4 means something different in each.
  EXPECT_EQ(ComErrorText(-4), "Unknown I/0 error");
  EXPECT_EQ(ComErrorText(-5), "RS-232 error!");
  EXPECT_EQ(TcpErrorText(-4), "FailedToConnect");
  EXPECT_EQ(TcpErrorText(-20), "InfoNotAvailable");
  EXPECT_EQ(TcpErrorText(-21), "Connection to server failed");
}

using IdentificationTest = ConnectTest;

// The good case over the serial line, from the open to the last set. It pins the request order,
// the wording of the log, and that the program moves from the connection page to the parameter
// page by itself.
TEST_F(IdentificationTest, StartUpOverSerialIdentifiesWithSevenExchangesInOrder) {
  StartProgram(true);
  EXPECT_EQ(rs232_con, 1);
  EXPECT_EQ(Orders(), kAllExchanges);
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_PARA1);
  EXPECT_EQ(ActivePage(PANEL_TABgraph), TABGRAPH_PAGE_VISP);
  EXPECT_EQ(Status(), kVersionOfSim);
  EXPECT_EQ(Log(),
            "RS232 open-com-port: successful!\nEcho Check - Line Ok!\n"
            "Waiting for firmware info ...\nVELMAR-PX3.V2   build\nSerial-No:1234\n\n");
  EXPECT_EQ(hwinfo.serial, 1234);
  // Only the first 27 characters are compared; the stored text may go on behind them. The tooltip
  // below must carry the whole stored text, since the status line shows just the short form.
  EXPECT_EQ(szFirmwareVersion.view().substr(0, 27), "VELMAR-PX3.V2.05 build 17 0");
  std::string tooltip;
  GetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TooltipText, tooltip);
  EXPECT_EQ(tooltip, szFirmwareVersion.view());
  EXPECT_FALSE(Dimmed(pPA, PANEL_BTNSend));
  EXPECT_FALSE(Dimmed(pConn, CONN_CBTNAcceptComSetting));
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(IdentificationTest, StartUpStepOverTcpUsesTheSavedPortNumber) {
  // Started without an argument, the program finds no serial port and stays unconnected, so the
  // step can be run again below with TCP settings.
  StartProgram();
  // The settings as the settings file would leave them; the saved port, not 5000.
  comtype = COMTYPE_TCP;
  szIPhostName = "127.0.0.1";
  szPortNum = std::to_string(sim_->tcpPort());
  // Empties the simulator's record of requests, so that Orders() returns just those of the next
  // call.
  Sim("log clear");
  EXPECT_EQ(OpenAndIdentify(), 1);
  EXPECT_EQ(tcp_con, 1);
  EXPECT_EQ(tcp_port, sim_->tcpPort());
  EXPECT_EQ(Orders(), kAllExchanges);
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_PARA1);
  EXPECT_EQ(ActivePage(PANEL_TABgraph), TABGRAPH_PAGE_VISP);
}

TEST_F(IdentificationTest, ConnectShowsSetZeroAndMakesItCurrent) {
  StartProgram();
  // Set 1 is made current and is also shown on the switch. Without both, the checks for set 0
  // would pass even if connecting changed nothing.
  SelectParameterSet(1);
  SetCtrlVal(pPA, PANEL_BINSWpset, 1);
  ConnectOverTcp();
  EXPECT_EQ(Status(), kVersionOfSim);
  int shown = -1;
  GetCtrlVal(pPA, PANEL_BINSWpset, shown);
  EXPECT_EQ(shown, 0);
  // A later SEND reads the controls (set 0) into the current set: it must be set 0.
  EXPECT_EQ(paraSet, 0);
  // The number and the pointer describe the same choice and have to change together; code that
  // writes through ppset would otherwise fill a different set from the one shown.
  EXPECT_EQ(ppset, &pset0);
}

TEST_F(IdentificationTest, FailedSerialOpenNamesCodeAndDevice) {
  StartProgram();
  // On failure the connection variable holds the negative error code, not 0, so only the value 1
  // may be read as connected.
  EXPECT_EQ(rs232_con, RS232_ERR_NO_PORT);
  EXPECT_EQ(Status(), "No serial port found");
  const std::string log = Log();
  // rfind with position 0 tests whether the log begins with this text; the device name and the
  // system's reason may come anywhere after it.
  EXPECT_EQ(log.rfind("No serial port found\n", 0), 0U) << log;
  EXPECT_NE(log.find("no-such-port"), std::string::npos) << log;
  EXPECT_NE(log.find("no such device"), std::string::npos) << log;
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_CONN);
  EXPECT_TRUE(Dimmed(pConn, CONN_CBTNAcceptComSetting));
  // InitRS232 shows the port it opens on the main panel.
  SetCtrlVal(pPA, PANEL_NUMportInfo, 9);
  EXPECT_EQ(InitRS232(1, 4), RS232_ERR_NO_PORT);
  int port = 0;
  GetCtrlVal(pPA, PANEL_NUMportInfo, port);
  EXPECT_EQ(port, 1);
}

TEST_F(IdentificationTest, NoEchoLeavesConnectionPageAndLocksAccept) {
  StartProgram();
  // The TCP connect itself succeeds and only the echo goes unanswered. That is why tcp_con is 1
  // below although the sensor counts as not identified and its buttons stay locked.
  Sim("fault drop order 5");
  ConnectOverTcp();
  EXPECT_EQ(tcp_con, 1);
  EXPECT_EQ(Status(), "TIMEOUT!");
  EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_CONN);
  EXPECT_TRUE(Dimmed(pConn, CONN_CBTNAcceptComSetting));
  EXPECT_TRUE(Dimmed(pPA, PANEL_BTNSend));
  const std::string log = Log();
  EXPECT_NE(log.find("TRY TO CONNECT! ...\nTCP-server-connect successful!\nTIMEOUT!\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Orders(), "5:0");
}

// A sensor that fails after an earlier one was accepted: its buttons are locked again.
TEST_F(IdentificationTest, LateFailuresLockTheSensorButtonsAgain) {
  struct Case {
    const char* fault;
    const char* status;
    const char* orders;
    const char* cause;  // the log's line beside the text; empty: none
  };
  const std::vector<Case> cases = {
      {"set version-size 40", "Timeout/Error reading firmware-info!", "5:0 7:0", ""},
      {"fault drop order 10", "Error reading HARDWARE-info!", "5:0 7:0 10:0",
       "no answer within 2 s"},
  };
  StartProgram();
  for (const Case& c : cases) {
    Sim("state reset");
    ConnectOverTcp();
    // The buttons must be enabled before the failing attempt; otherwise finding them dimmed
    // afterwards would not show that the failure locked them.
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNSend)) << c.fault;
    Sim(c.fault);
    Sim("log clear");
    Click(pConn, CONN_CBTNTryToConnect);
    EXPECT_EQ(Status(), c.status) << c.fault;
    const std::string log = Log();
    // The log must end with the status text and, where the line itself was at fault, the cause.
    // With the wrong version size a reply did arrive, so no cause line is expected; with order 10
    // dropped the tail closes with "no answer within 2 s".
    const std::string tail =
        c.status + std::string("\n") +
        (*c.cause == '\0'
             ? ""
             : "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()) + ": " + c.cause + "\n");
    // Keeps the subtraction in the next check from wrapping round when the log is shorter than the
    // expected tail.
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << "the reason is logged too";
    EXPECT_EQ(Orders(), c.orders) << c.fault;
    EXPECT_TRUE(Dimmed(pPA, PANEL_BTNSend)) << c.fault;
    EXPECT_TRUE(Dimmed(pConn, CONN_CBTNAcceptComSetting)) << c.fault;
  }
  EXPECT_TRUE(dialogs_.empty());
}

// A sensor identified whose sets did not arrive stays connected, but the
// status line and the log say so instead of showing the version as if all
// had gone well; a vanished connection is one such case.
TEST_F(IdentificationTest, SetsThatDidNotArriveAreReported) {
  struct Case {
    const char* fault;
    const char* orders;
    int tcpCon;
  };
  // The second request of each pair is sent only if the first was answered. Dropping one reply
  // loses 2:1, so 2:3 is skipped while 2:0 and 2:2 still go out. With three drops 2:0 is lost too,
  // and 2:2 is skipped as well. A closed line ends everything after 2:1.
  const std::vector<Case> cases = {
      {"fault drop order 2 count 1", "5:0 7:0 10:0 2:1 2:0 2:2", 1},
      {"fault drop order 2 count 3", "5:0 7:0 10:0 2:1 2:0", 1},
      {"fault close order 2 count 1", "5:0 7:0 10:0 2:1", 0},
  };
  StartProgram();
  for (const Case& c : cases) {
    Sim("state reset");
    Sim(c.fault);
    // The controls show set 1 before; SET0 is current afterwards, so they
    // must show set 0 then, whether it arrived or not.
    pset0 = DefaultParameterSet();
    pset0.Power = 111;
    pset1 = DefaultParameterSet();
    pset1.Power = 222;
    SetPanelValues(&pset1, &ttable1);
    ConnectOverTcp();
    int power = 0;
    GetCtrlVal(pPara2, PARA2_SLIDEPower, power);
    // Compared with pset0 as it is now, not with 111: in the first case set 0 does arrive and may
    // replace the value. The 222 of set 1 must be gone from the slider either way.
    EXPECT_EQ(power, pset0.Power) << c.fault;
    EXPECT_EQ(Status(), "Timeout-RS-232 para ...") << c.fault;
    EXPECT_EQ(Orders(), c.orders) << c.fault;
    EXPECT_EQ(tcp_con, c.tcpCon) << c.fault;
    const std::string log = Log();
    // Beside the texts, why the reply did not come, or that the line closed.
    const std::string line = "TCP 127.0.0.1 port " + std::to_string(sim_->tcpPort()) + ": ";
    EXPECT_NE(log.find(line + (c.tcpCon == 1 ? "no answer within 2 s\n"
                                             : "connection closed by the sensor\n")),
              std::string::npos)
        << log;
    // The texts close the identification's block; the causes may follow it.
    EXPECT_NE(log.find("Serial-No:1234\nTimeout-RS-232 para ...\n\n"), std::string::npos)
        << c.fault;
    EXPECT_EQ(paraSet, 0);
  }
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(IdentificationTest, RefusedFamiliesShowTheirMessageAndSendNothingMore) {
  struct Case {
    const char* family;
    const char* message;  // nullptr: no message box
    const char* status;
  };
  const std::vector<Case> cases = {
      {"K-VEX-NA", "Incompatible hardware detected!\nPlease use K-VEX-NA-Vudad software version!",
       "Please use K-VEX-NA-Vudad software version!"},
      {"MTR12",
       "Orbel-Hanseat MTR-TOOL firmware-version detected!\nPlease use MTR-TOOL-V4.x software!",
       "Please use MTR-TOOL-V4.x software!"},
      {"TINTARO",
       "TINTARO3 or similar color sensor hardware detected!\nPlease use TINTARO3-Vudad color "
       "sensor software!",
       "Please use TINTARO3 color sensor software!"},
      {"ACME-SCAN", nullptr, "ACME-SCAN.V2   build"},
  };
  StartProgram();
  for (const Case& c : cases) {
    // From an accepted sensor, so that the refusal itself has to lock the buttons.
    Sim("state reset");
    ConnectOverTcp();
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNSend)) << c.family;
    Sim(std::string("set family ") + c.family);
    Sim("log clear");
    dialogs_.clear();
    ConnectOverTcp();
    EXPECT_EQ(Status(), c.status) << c.family;
    EXPECT_EQ(Orders(), "5:0 7:0") << c.family;  // no hardware request
    EXPECT_TRUE(Dimmed(pPA, PANEL_BTNSend)) << c.family;
    EXPECT_TRUE(Dimmed(pConn, CONN_CBTNGenerateHardwareInfo)) << c.family;
    // An unknown family has no message of its own, so no box opens and the status line just shows
    // the version text. The buttons are locked all the same.
    if (c.message == nullptr) {
      EXPECT_TRUE(dialogs_.empty()) << c.family;
    } else {
      ASSERT_EQ(dialogs_.size(), 1U) << c.family;
      EXPECT_EQ(dialogs_[0].title, "Attention !!!");
      EXPECT_EQ(dialogs_[0].text, c.message);
    }
  }
}

TEST_F(IdentificationTest, FirmwareNumbersOutsideTheRangeAreRefused) {
  struct Case {
    int firmware;
    bool accepted;
    const char* message;
    const char* status;
  };
  // The accepted range is 131 to 209, both ends included, and each limit is tested from both
  // sides. Too old and too new have different messages.
  const std::vector<Case> cases = {
      {130, false, "Incompatible firmware detected!\nUse VELMAR-Vudad version V1.3 !",
       "Use VELMAR-Vudad version V1.3 !"},
      {131, true, nullptr, "VELMAR-PX3.V1   build"},
      {209, true, nullptr, "VELMAR-PX3.V2   build"},
      {210, false,
       "Incompatible or newer firmware detected!\nPlease use VELMAR-Vudad version newer than V2.0 "
       "!",
       "Please use VELMAR-Vudad version newer than V2.0 !"},
  };
  StartProgram();
  for (const Case& c : cases) {
    Sim("state reset");
    Sim("set firmware " + std::to_string(c.firmware));
    dialogs_.clear();
    ConnectOverTcp();
    EXPECT_EQ(Status(), c.status) << c.firmware;
    EXPECT_EQ(Dimmed(pPA, PANEL_BTNSend), !c.accepted) << c.firmware;
    // The number is judged only after the hardware record has been read, so a refusal still shows
    // order 10 but none of the set requests.
    EXPECT_EQ(Orders(), c.accepted ? kAllExchanges : "5:0 7:0 10:0") << c.firmware;
    if (c.accepted) {
      EXPECT_TRUE(dialogs_.empty()) << c.firmware;
      const std::string log = Log();
      // The 16 characters are "Serial-No:1234" and two line ends. Ending there shows that no
      // timeout text was added after the serial number.
      EXPECT_EQ(log.substr(log.size() - 16), "Serial-No:1234\n\n") << c.firmware;
    } else {
      ASSERT_EQ(dialogs_.size(), 1U) << c.firmware;
      EXPECT_EQ(dialogs_[0].title, "Attention !!!");
      EXPECT_EQ(dialogs_[0].text, c.message);
    }
  }
}

// Returns the list's entries as "label=value", in list order, so that labels, values and order can
// be compared at once. An empty list gives an empty vector.
std::vector<std::string> PowerModes() {
  int count = 0;
  GetNumListItems(pPara2, PARA2_DROPpowerMode, &count);
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    std::string label;
    double value = -1;
    GetLabelFromIndex(pPara2, PARA2_DROPpowerMode, i, label);
    GetValueFromIndex(pPara2, PARA2_DROPpowerMode, i, value);
    items.push_back(label + "=" + std::to_string(static_cast<int>(value)));
  }
  return items;
}

TEST_F(IdentificationTest, HardwareTypesSetLimitsAndPowerModes) {
  using Modes = std::vector<std::string>;
  const Modes all = {"STATIC=0", "DYN-POW=1", "DYN-EXPOSE=2"};
  struct Case {
    std::uint32_t ident;
    std::uint32_t board;
    int adc;
    std::uint16_t hwType, maxOut, maxBinary, maxVect, adcMax;
    Modes modes;  // empty: the list is left as it was
    bool sliderDimmed;
  };
  // With identification 613571 the board number selects the type: 711402 gives 3, 712205 gives 1,
  // 713342 gives 2 and the unlisted 700000 gives 0. The ADC maximum is taken over up to 4096, so
  // 8192 becomes 4096. With identification 42 the board is ignored, type 1 applies, and ADCMAX is
  // 4096 although the sensor reported 1023.
  const std::vector<Case> cases = {
      {613571, 711402, 4095, 3, 3, 7, 21, 4095, all, false},
      {613571, 711433, 8192, 3, 3, 7, 21, 4096, all, false},
      {613571, 712205, 1023, 1, 5, 21, 21, 1023, {"STATIC=0", "DYN-EXPOSE=2"}, true},
      {613571, 712248, 4096, 1, 5, 21, 21, 4096, {"STATIC=0", "DYN-EXPOSE=2"}, true},
      {613571, 713342, 2047, 2, 5, 21, 21, 2047, all, false},
      {613571, 700000, 4095, 0, 5, 21, 21, 4095, all, false},
      {42, 711402, 1023, 1, 5, 21, 21, 4096, {}, true},
  };
  StartProgram();
  for (const Case& c : cases) {
    Sim("state reset");
    Sim("set ident " + std::to_string(c.ident));
    Sim("set board " + std::to_string(c.board));
    Sim("set adcmax " + std::to_string(c.adc));
    // A marker list and a dimmed slider show whether identification touches them.
    ClearListCtrl(pPara2, PARA2_DROPpowerMode);
    InsertListItem(pPara2, PARA2_DROPpowerMode, -1, "MARK", 7);
    SetCtrlAttribute(pPara2, PARA2_SLIDEPower, Attr::Dimmed, 1);
    ConnectOverTcp();
    const std::string at = "board " + std::to_string(c.board) + " ident " + std::to_string(c.ident);
    EXPECT_EQ(HWTYPE, c.hwType) << at;
    EXPECT_EQ(MAXOUT, c.maxOut) << at;
    EXPECT_EQ(MAXBINARY, c.maxBinary) << at;
    EXPECT_EQ(MAXVECT, c.maxVect) << at;
    EXPECT_EQ(ADCMAX, c.adcMax) << at;
    EXPECT_EQ(PowerModes(), c.modes.empty() ? Modes{"MARK=7"} : c.modes) << at;
    // The slider was dimmed beforehand, so an expected false proves that identification enabled
    // it. For identification 42 it simply stays as it was, like the marker list.
    EXPECT_EQ(Dimmed(pPara2, PARA2_SLIDEPower), c.sliderDimmed) << at;
  }
}

TEST_F(IdentificationTest, PixelCountSetsVideoScale) {
  struct Case {
    int pixels;
    double last;  // xArray[255]
    std::int16_t stored;
    double axisMax;
  };
  // The last x value is 255 times the scale factor: 1792 pixels give factor 8 and 2040. For 1000
  // the stored count becomes 1024, but the axis still ends at the reported 1000; for 100 the
  // raised 256 is used for both.
  const std::vector<Case> cases = {
      {1792, 2040.0, 1792, 1792.0},
      {1000, 1020.0, 1024, 1000.0},  // unknown count: k 4, taken as 1024
      {100, 255.0, 256, 256.0},      // raised to 256 first
      {16384, 16320.0, 16384, 16384.0},
  };
  StartProgram();
  for (const Case& c : cases) {
    Sim("state reset");
    Sim("set pixels " + std::to_string(c.pixels));
    ConnectOverTcp();
    EXPECT_DOUBLE_EQ(xArray[255], c.last) << c.pixels;
    // The points are evenly spaced from 0, so the second one equals the factor itself, 8 for 1792
    // pixels.
    EXPECT_DOUBLE_EQ(xArray[1], c.last / 255.0) << c.pixels;
    EXPECT_EQ(hwinfo.pixels, c.stored) << c.pixels;
    // Starts with the mode that is not expected, so the check below passes only if the call really
    // fills it in.
    AxisScaling mode = AxisScaling::AutoScale;
    double min = 0.0, max = 0.0;
    GetAxisScalingMode(pVideo, VIDEO_GRAPHVideo, Axis::X, &mode, &min, &max);
    EXPECT_EQ(mode, AxisScaling::Manual) << c.pixels;
    EXPECT_DOUBLE_EQ(min, 1.0) << c.pixels;
    EXPECT_DOUBLE_EQ(max, c.axisMax) << c.pixels;
  }
}

}  // namespace
