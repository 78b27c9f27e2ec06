// Leaving trigger mode 3 while set 1 is shown: the switch, the panels and the
// current set agree again, and a SEND writes each set's values into its own
// set on the sensor.

#include <gtest/gtest.h>

#include <string>

#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/transfer.h"
#include "link/frame.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using SetSwitchTest = SimTest;

TEST_F(SetSwitchTest, TriggerModeLeavingThreeWithSetOneShownNeverWritesOneSetIntoTheOther) {
  InitSensorLimits();
  pset0 = SampleSet();
  pset0.Ext_Trigger_Mode = 3;
  pset0.Calc_Mode = 4;
  pset0.Corr_Threshold = 11;
  pset1 = SampleSet();
  pset1.Ext_Trigger_Mode = 3;
  pset1.Calc_Mode = 9;
  pset1.Corr_Threshold = 22;
  ttable0 = SampleTable(1);
  ttable1 = SampleTable(2);
  SelectParameterSet(0);
  SetPanelValues(&pset0, &ttable0);
  const std::string sensorSet1 = SimRecord(false, 1);
  const std::string sensorTable1 = SimRecord(false, 3);

  Flip(pPA, PANEL_BINSWpset, 1);
  ASSERT_EQ(paraSet, 1);
  SetCtrlVal(pPara1, PARA1_NUMcorrthd, 77);  // an edit of set 1, not sent
  Flip(pPara1, PARA1_DROP_TrigMode, 2);

  // The switch, the panels and the current set show set 0.
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(CtrlInt(pPA, PANEL_BINSWpset), 0);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BINSWpset), 1);
  EXPECT_EQ(CtrlInt(pPara1, PARA1_DROPcalcmode), 4);
  EXPECT_EQ(CtrlInt(pPara1, PARA1_NUMcorrthd), 11);
  EXPECT_EQ(CtrlInt(pPara1, PARA1_DROP_TrigMode), 2);
  std::string caption;
  GetCtrlVal(pTTAB, TTAB_STRINGparaSet, caption);
  EXPECT_EQ(caption, "PARA-SET0");
  // Set 1 kept what its panels showed; both sets carry the new trigger mode.
  EXPECT_EQ(pset1.Corr_Threshold, 77);
  EXPECT_EQ(pset1.Calc_Mode, 9);
  EXPECT_EQ(pset1.Ext_Trigger_Mode, 2);
  EXPECT_EQ(pset0.Ext_Trigger_Mode, 2);

  Click(pPA, PANEL_BTNSend);
  EXPECT_EQ(SimLog(), "2:0 2:2 1:0 1:2");  // what RAM held, then the set
  EXPECT_EQ(pset0.Corr_Threshold, 11);
  EXPECT_EQ(pset0.Calc_Mode, 4);
  EXPECT_EQ(SimRecord(false, 0), Hex(ToWire(pset0)));
  EXPECT_EQ(SimRecord(false, 2), Hex(ToWire(ttable0)));
  EXPECT_EQ(SimRecord(false, 1), sensorSet1) << "set 1 on the sensor untouched";
  EXPECT_EQ(SimRecord(false, 3), sensorTable1);

  // With set 0 shown only set 1's record takes the mode; nothing is switched.
  Flip(pPara1, PARA1_DROP_TrigMode, 3);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BINSWpset), 0);
  Flip(pPara1, PARA1_DROP_TrigMode, 1);
  EXPECT_EQ(pset1.Ext_Trigger_Mode, 1);
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(CtrlInt(pPara1, PARA1_NUMcorrthd), 11);
}

// The trigger mode changed while a GET of set 1 waits for its reply: the
// switch back to set 0 waits for the GET, so set 1 keeps what arrived.
TEST_F(SetSwitchTest, TriggerModeChangedDuringAGetWaitsForIt) {
  InitSensorLimits();
  pset0 = SampleSet();
  pset0.Ext_Trigger_Mode = 3;
  pset1 = pset0;
  SelectParameterSet(0);
  SetPanelValues(&pset0, &ttable0);
  Flip(pPA, PANEL_BINSWpset, 1);
  ParameterSet onSensor = SampleSet();
  onSensor.Corr_Threshold = 55;
  onSensor.Ext_Trigger_Mode = 3;
  SetSimRecord(false, 1, Hex(ToWire(onSensor)));
  ASSERT_EQ(Sim("fault delay 600 order 2 count 1").substr(0, 2), "OK");
  bool switchedDuring = true;
  const StepWhen flip([] { return AwaitingReplyTo(ORD_GET_RAM, 1); },
                      [&] {
                        Flip(pPara1, PARA1_DROP_TrigMode, 2);
                        switchedDuring = paraSet == 0;
                      });

  Click(pPA, PANEL_BTNGet);
  ProcessSystemEvents();

  EXPECT_FALSE(switchedDuring) << "set 1 stays current while its GET runs";
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(CtrlInt(pPA, PANEL_BINSWpset), 0);
  EXPECT_EQ(pset1.Corr_Threshold, 55) << "what the GET brought stays in set 1";
  EXPECT_EQ(pset1.Ext_Trigger_Mode, 2);
  EXPECT_EQ(pset0.Ext_Trigger_Mode, 2);
}

}  // namespace
