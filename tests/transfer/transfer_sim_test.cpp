// GET and SEND against the simulated sensor: orders, arguments, records,
// panels and status texts, failures, deferral, and requests that arrive
// while another exchange waits.

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/transfer.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using TransferTest = SimTest;

void ChooseTarget(std::int32_t where) {
  const int button = where == RAM      ? PANEL_RBTRam
                     : where == EEPROM ? PANEL_RBTEeprom
                                       : PANEL_RBTFile;
  SetCtrlVal(pPA, button, 1);
  DeliverEvent(pPA, button, EVENT_VAL_CHANGED);
}

void ChooseSet(std::uint16_t set) {
  SetCtrlVal(pPA, PANEL_BINSWpset, set);
  DeliverEvent(pPA, PANEL_BINSWpset, EVENT_VAL_CHANGED);
}

int Exchange(std::uint8_t order, std::uint16_t argument) {
  FillTxBuf(order, argument, nullptr, 0);
  return DataExchange(8);
}

struct Way {
  std::int32_t where;
  std::uint16_t set;
  const char* name;
};
const Way kWays[] = {
    {RAM, 1, "RAM set 1"},
    {EEPROM, 0, "EEPROM set 0"},
    {RAM, 0, "RAM set 0"},
    {EEPROM, 1, "EEPROM set 1"},
};

TEST_F(TransferTest, GetReadsTheSetAndItsTableAndShowsThem) {
  for (const Way& w : kWays) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(Sim("log clear"), "OK");
    ParameterSet onSensor = SampleSet();
    onSensor.Power = static_cast<std::uint16_t>(100 + w.set + 10 * w.where);
    const TeachTable tableOnSensor = SampleTable(static_cast<std::uint16_t>(7 * w.set + w.where));
    const bool ee = w.where == EEPROM;
    SetSimRecord(ee, w.set, Hex(ToWire(onSensor)));
    SetSimRecord(ee, 2 + w.set, Hex(ToWire(tableOnSensor)));
    ChooseTarget(w.where);
    ChooseSet(w.set);

    Click(pPA, PANEL_BTNGet);

    const int order = ee ? ORD_GET_EE : ORD_GET_RAM;
    EXPECT_EQ(SimLog(), std::to_string(order) + ":" + std::to_string(w.set) + " " +
                            std::to_string(order) + ":" + std::to_string(2 + w.set));
    EXPECT_EQ(w.set == 0 ? pset0 : pset1, onSensor);
    EXPECT_EQ(w.set == 0 ? ttable0 : ttable1, tableOnSensor) << "rows beyond 21 included";
    EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), onSensor.Power);
    EXPECT_DOUBLE_EQ(GridCell(5, 1), 0.29);
    EXPECT_EQ(StatusLine(), w.set == 0 ? "Teach-Table-Set0: Frame received! - Line Ok!"
                                       : "Teach-Table-Set1: Frame received! - Line Ok!");
    EXPECT_EQ(WaitingOperations(), "");
  }
}

TEST_F(TransferTest, SendWritesThePanelsIntoTheSetAndBothToTheSensor) {
  for (const Way& w : kWays) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(Sim("log clear"), "OK");
    ChooseTarget(w.where);
    ChooseSet(w.set);
    ParameterSet& set = w.set == 0 ? pset0 : pset1;
    TeachTable& table = w.set == 0 ? ttable0 : ttable1;
    set = SampleSet();
    table = SampleTable(static_cast<std::uint16_t>(11 + w.set));
    SetPanelValues(&set, &table);
    // The operator's edits on the panels are what goes out.
    SetCtrlVal(pPara2, PARA2_SLIDEPower, 333);
    SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(5, 2), 0.57);

    Click(pPA, PANEL_BTNSend);

    // What the target memory held is read first, for the audit log.
    const int order = w.where == EEPROM ? ORD_SEND_EE : ORD_SEND_RAM;
    const int read = w.where == EEPROM ? ORD_GET_EE : ORD_GET_RAM;
    const auto pair = [&w](int o) {
      return std::to_string(o) + ":" + std::to_string(w.set) + " " + std::to_string(o) + ":" +
             std::to_string(2 + w.set);
    };
    EXPECT_EQ(SimLog(), pair(read) + " " + pair(order));
    EXPECT_EQ(set.Power, 333);
    EXPECT_EQ(table[1][EXPT], 57);
    // The sensor takes a record only at its exact size: 44 + 8 and 496 + 8 bytes went out.
    EXPECT_EQ(SimRecord(w.where == EEPROM, w.set), Hex(ToWire(set)));
    EXPECT_EQ(SimRecord(w.where == EEPROM, 2 + w.set), Hex(ToWire(table)));
    EXPECT_EQ(szWriteBuf[4] | (szWriteBuf[5] << 8), 496);
    EXPECT_EQ(StatusLine(), w.set == 0 ? "Transmission successful [SET0] - Line Ok!"
                                       : "Transmission successful [SET1] - Line Ok!");
    EXPECT_EQ(WaitingOperations(), "");
  }
}

// A firmware that sends more than the record: the record is its first bytes.
TEST_F(TransferTest, LongerRepliesGiveTheRecordFromTheirFirstBytes) {
  ASSERT_EQ(Sim("log clear"), "OK");
  const ParameterSet onSensor = SampleSet();
  SetSimRecord(false, 0, Hex(ToWire(onSensor)));
  SetSimRecord(false, 2, Hex(ToWire(SampleTable(31))));
  ASSERT_EQ(Sim("fault pad 6 order 2 count 2").substr(0, 2), "OK");

  EXPECT_EQ(PushGET(RAM, 0), 1);

  EXPECT_EQ(SimLog(), "2:0 2:2");
  EXPECT_EQ(pset0, onSensor);
  EXPECT_EQ(ttable0, SampleTable(31));
  EXPECT_EQ(StatusLine(), "Teach-Table-Set0: Frame received! - Line Ok!");
}

// A failed GET leaves what it has not received, and the panels, as they were.
TEST_F(TransferTest, FailedGetKeepsRecordsAndPanels) {
  struct Case {
    const char* name;
    const char* fault;  // on the first request; "" for a fault on the second
    const char* secondFault;
    const char* status;
    const char* log;
    bool setReplaced;
  };
  const Case cases[] = {
      {"no reply", "drop order 2 count 1", "", "Timeout-RS-232 para ...", "2:0", false},
      {"refused", "error 7 order 2 count 1", "", "Timeout-RS-232 para ...", "2:0", false},
      {"reply without the set", "length 0 order 2 count 1", "", "Timeout-RS-232 para ...", "2:0",
       false},
      {"table refused", "", "error 7", "Timeout-RS-232 table ...", "2:0 2:2", true},
      {"table damaged", "", "corrupt-data", "Timeout-RS-232 table ...", "2:0 2:2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Sim("log clear"), "OK");
    ParameterSet onSensor = SampleSet();
    onSensor.Power = 777;
    SetSimRecord(false, 0, Hex(ToWire(onSensor)));
    SetSimRecord(false, 2, Hex(ToWire(SampleTable(50))));
    pset0 = DefaultParameterSet();
    ttable0 = DefaultTeachTable();
    SetPanelValues(&pset0, &ttable0);
    const ParameterSet before = pset0;
    if (*c.fault != '\0') {
      ASSERT_EQ(Sim(std::string("fault ") + c.fault).substr(0, 2), "OK");
    } else {
      FaultSecondRequest(ORD_GET_RAM, c.secondFault);
    }

    PushGET(RAM, 0);

    EXPECT_EQ(StatusLine(), c.status);
    EXPECT_EQ(SimLog(), c.log);
    EXPECT_EQ(pset0, c.setReplaced ? onSensor : before);
    EXPECT_EQ(ttable0, DefaultTeachTable());
    EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), before.Power) << "panels not refreshed";
    EXPECT_DOUBLE_EQ(GridCell(1, 1), kDefaultTeachRow[FREQ]);
  }
}

TEST_F(TransferTest, FailedSendNamesThePartThatFailed) {
  struct Case {
    std::uint16_t set;
    const char* fault;
    const char* secondFault;
    const char* status;
    const char* log;
  };
  const Case cases[] = {
      // What RAM held is read first, for the audit log.
      {0, "error 7 order 1 count 1", "", "Transmission error [SEND-PARA-0]!", "2:0 2:2 1:0"},
      {1, "drop order 1 count 1", "", "Transmission error [SEND-PARA-1]!", "2:1 2:3 1:1"},
      {0, "", "error 7", "Transmission error [SEND-TTABLE-0]!", "2:0 2:2 1:0 1:2"},
      {1, "", "corrupt-header", "Transmission error [SEND-TTABLE-1]!", "2:1 2:3 1:1 1:3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_EQ(Sim("log clear"), "OK");
    if (*c.fault != '\0') {
      ASSERT_EQ(Sim(std::string("fault ") + c.fault).substr(0, 2), "OK");
    } else {
      FaultSecondRequest(ORD_SEND_RAM, c.secondFault);
    }
    PushSEND(RAM, c.set);
    EXPECT_EQ(StatusLine(), c.status);
    EXPECT_EQ(SimLog(), c.log);
  }
}

// While a loop runs, or after one ended by a timeout, GET and SEND wait for
// the loop; SEND takes the panels into the set at once. A second click of the
// same GET or SEND is the one that waits; another target is its own.
TEST_F(TransferTest, DuringALoopGetAndSendAreDeferred) {
  for (const std::int32_t state : {LOOP_RUNNING, LOOP_FAILED}) {
    SCOPED_TRACE(state);
    stop_flag = state;
    SetCtrlVal(pPara2, PARA2_SLIDEPower, 444);
    Click(pPA, PANEL_BTNGet);
    Click(pPA, PANEL_BTNSend);
    Click(pPA, PANEL_BTNSend);
    Flip(pPA, PANEL_RBTEeprom, 1);
    Click(pPA, PANEL_BTNSend);
    Flip(pPA, PANEL_RBTRam, 1);
    EXPECT_EQ(WaitingOperations(), "GET RAM SET0, SEND RAM SET0, SEND EEPROM SET0");
    EXPECT_EQ(pset0.Power, 444);
    EXPECT_EQ(SimLog(), "");
    DiscardOperations();
  }
}

// A click during another exchange's wait must not start a second exchange
// on the line, nor half-update anything.
TEST_F(TransferTest, GetAndSendDuringAnotherExchangeWaitForIt) {
  for (const int button : {PANEL_BTNGet, PANEL_BTNSend}) {
    SCOPED_TRACE(button);
    ASSERT_EQ(Sim("log clear"), "OK");
    SetCtrlVal(pPara2, PARA2_SLIDEPower, 555);
    const ParameterSet before = pset0;
    ASSERT_EQ(Sim("fault delay 800 order 5 count 1").substr(0, 2), "OK");
    ParameterSet duringWait{};
    const StepWhen click([] { return AwaitingReplyTo(ORD_ECHO, 0); },
                         [&] {
                           Click(pPA, button);
                           duringWait = pset0;
                         });

    EXPECT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();

    EXPECT_EQ(head.order, ORD_ECHO) << "the waiting exchange got its own reply";
    EXPECT_EQ(SimLog(), "5:0") << "nothing started inside the wait";
    EXPECT_EQ(duringWait, before) << "the panels were not read into the set meanwhile";
    EXPECT_EQ(WaitingOperations(), "");

    // Once the line is free, the click takes effect: no second click needed.
    ProcessSystemEvents();
    EXPECT_EQ(SimLog(), button == PANEL_BTNGet ? "5:0 2:0 2:2" : "5:0 2:0 2:2 1:0 1:2");
    if (button == PANEL_BTNSend) {
      EXPECT_EQ(pset0.Power, 555);
    }
  }
}

// Connecting reads set 1 and then set 0; a SEND or a set switch while such a
// GET waits would mix the panels of one set into the record of the other.
// They wait for the GET to end and then take effect in the order clicked.
TEST_F(TransferTest, SendAndSwitchDuringAGetWaitForIt) {
  ParameterSet onSensor = SampleSet();
  onSensor.Power = 888;
  SetSimRecord(false, 1, Hex(ToWire(onSensor)));
  SelectParameterSet(1);
  SetCtrlVal(pPA, PANEL_BINSWpset, 1);
  SetCtrlVal(pPara2, PARA2_SLIDEPower, 111);
  // The clicks come while the table is awaited, when set 1 has just been
  // received and the simulator has taken the table's request (the program
  // may have written it before the simulator reads it).
  FaultSecondRequest(ORD_GET_RAM, "delay 1000");
  std::string logAfterClicks;
  const StepWhen clicks([] { return AwaitingReplyTo(ORD_GET_RAM, 3) && SimLog() == "2:1 2:3"; },
                        [&] {
                          Click(pPA, PANEL_BTNSend);
                          SetCtrlVal(pPA, PANEL_BINSWpset, 0);
                          DeliverEvent(pPA, PANEL_BINSWpset, EVENT_VAL_CHANGED);
                          logAfterClicks = SimLog();
                        });

  PushGET(RAM, 1);

  EXPECT_EQ(logAfterClicks, "2:1 2:3") << "nothing started inside the GET";
  EXPECT_EQ(SimLog(), "2:1 2:3");
  EXPECT_EQ(pset1, onSensor);
  EXPECT_EQ(paraSet, 1) << "set 1 stays current until its GET is done";
  EXPECT_EQ(StatusLine(), "Teach-Table-Set1: Frame received! - Line Ok!");

  ProcessSystemEvents();
  // The SEND wrote what the panels showed then: set 1 as received, not set 0.
  EXPECT_EQ(SimLog(), "2:1 2:3 2:1 2:3 1:1 1:3");
  EXPECT_EQ(pset1, onSensor);
  // Then the switch: set 0 is current and shown.
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(ppset, &pset0);
  EXPECT_EQ(CtrlInt(pPA, PANEL_BINSWpset), 0);
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), pset0.Power);
}

}  // namespace
