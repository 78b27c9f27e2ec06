// One operator's session against the simulated sensor, from CONNECT to the
// set read back from EEPROM after a reconnect: what the panels showed when
// SEND was pressed is what the sensor's EEPROM holds, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/run_loop.h"
#include "app/transfer.h"
#include "editing_fixture.h"
#include "link/connection.h"
#include "model/parameter_model.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"
#include "ui/dialogs.h"

namespace {

using OperatorSessionTest = ConnectTest;

void Flip(int panel, int control, int value) {
  SetCtrlVal(panel, control, value);
  DeliverEvent(panel, control, EVENT_VAL_CHANGED);
  DeliverEvent(panel, control, EVENT_COMMIT);
}

TEST_F(OperatorSessionTest, EditedSetOneSentToEepromComesBackByteForByte) {
  // The sensor holds two sets that IN0 chooses between, both in mode 4.
  ParameterSet sensorSet = SampleSet();
  sensorSet.Ext_Trigger_Mode = 3;
  sensorSet.Calc_Mode = 4;
  sensorSet.Eval_Mode = 0;
  sensorSet.Structure_Group = 0;
  sensorSet.Dig_Out_Mode = 2;
  sensorSet.Max_Vector_No = 8;
  for (const char* memory : {"ram", "ee"}) {
    Sim(std::string("set ") + memory + " 0 " + Hex(ToWire(sensorSet)));
    sensorSet.Corr_Threshold = 33;
    Sim(std::string("set ") + memory + " 1 " + Hex(ToWire(sensorSet)));
    Sim(std::string("set ") + memory + " 3 " + Hex(ToWire(SampleTable(5))));
  }
  // The operator agrees to clearing the table.
  struct AgreeToAll {
    DialogResponder previous;
    ~AgreeToAll() { SetDialogResponder(previous); }
  } const agree{SetDialogResponder([this](const DialogRequest& r) {
    dialogs_.push_back(r);
    return DialogAnswer{r.kind == DialogKind::Confirm ? 1 : 0, {}};
  })};

  // Connect and GET set 1 from RAM.
  StartConnectedBy(SimTransport::Tcp);
  ASSERT_EQ(tcp_con, 1) << Status();
  Flip(pPA, PANEL_BINSWpset, 1);
  ASSERT_EQ(paraSet, 1);
  Sim("log clear");
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(Orders(), "2:1 2:3");
  EXPECT_EQ(Status(), "Teach-Table-Set1: Frame received! - Line Ok!");
  EXPECT_EQ(ttable1, SampleTable(5));

  // Calculation mode 4 to 9: the 3D page comes to the front, columns dim.
  EXPECT_EQ(UsableColumns(1), "125679");
  Flip(pPara1, PARA1_DROPcalcmode, 9);
  EXPECT_EQ(ActivePage(PANEL_TABgraph), TABGRAPH_PAGE_GRAPH3D);
  EXPECT_EQ(UsableColumns(1), "12369");
  EXPECT_EQ(UsableColumns(9), "");

  // During RUN: TEACH row 3, then CLEAR the whole table.
  Flip(pTTAB, TTAB_NUMrow, 3);
  Sim("log clear");
  LoopSteps steps(runRecords);
  steps.At(2, [] { Click(pTTAB, TTAB_ButtonTeach); })
      .At(4,
          [] {
            SetCtrlVal(pTTAB, TTAB_BINSWclearAll, 1);
            Click(pTTAB, TTAB_PICBTNclearTable);
          })
      .StopAfter(2);
  Click(pPA, PANEL_BTNRun);
  // TEACH reads the row it replaces first (the audit log's before).
  EXPECT_EQ(SensorCommands(Orders()), "2:3 6:24 11:44");

  // SEND to EEPROM: what the panels show now is what must arrive.
  ParameterSet shown = pset1;
  TeachTable shownTable = ttable1;
  GetPanelValues(&shown, &shownTable);
  EXPECT_EQ(shown.Calc_Mode, 9);
  Flip(pPA, PANEL_RBTEeprom, 1);
  Sim("log clear");
  Click(pPA, PANEL_BTNSend);
  EXPECT_EQ(Orders(), "4:1 4:3 3:1 3:3");  // what EEPROM held, then the set
  EXPECT_EQ(Status(), "Transmission successful [SET1] - Line Ok!");

  // Disconnect, reconnect, GET set 1 from EEPROM.
  Click(pConn, CONN_CBTNDisconnect);
  ASSERT_EQ(tcp_con, 0);
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1) << Status();
  Flip(pPA, PANEL_BINSWpset, 1);
  Flip(pPA, PANEL_RBTEeprom, 1);
  Sim("log clear");
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(Orders(), "4:1 4:3");

  const std::string sensorSet1 = sim_->command("get ee 1");
  const std::string sensorTable1 = sim_->command("get ee 3");
  EXPECT_EQ(sensorSet1, "OK " + Hex(ToWire(shown)));
  EXPECT_EQ(sensorTable1, "OK " + Hex(ToWire(shownTable)));
  ParameterSet back = pset1;
  TeachTable backTable = ttable1;
  GetPanelValues(&back, &backTable);
  EXPECT_EQ(back, shown);
  EXPECT_EQ(backTable, shownTable);
}

}  // namespace
