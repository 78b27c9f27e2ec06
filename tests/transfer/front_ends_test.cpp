// One parameter file sent to the sensor by the window (GET from FILE, then
// SEND) and by the command line (send): the sensor gets the same set and
// table from both.

#include <string>

#include "app/main_window.h"
#include "app/transfer.h"
#include "cli/cli_process.h"
#include "files/parameter_file.h"
#include "model/parameter_model.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using FrontEndsTest = SimTest;

void ChooseTarget(int button) {
  SetCtrlVal(pPA, button, 1);
  DeliverEvent(pPA, button, EVENT_VAL_CHANGED);
}

// Words outside the limits the window normalises a set to, each of a
// different rule; the modes, which the reader holds to their lists, within.
ParameterSet OutOfLimits() {
  ParameterSet p = SampleSet();
  p.Average = 65535;
  p.Hold_Time = 0;
  p.Corr_Threshold = 150;
  p.Spectra_Area_Split = 2000;
  p.Spectra_Eval_End = 5000;
  p.Power = 4000;
  return p;
}

TEST_F(FrontEndsTest, OneFileGivesTheSensorTheSameSetFromBoth) {
  pset0 = OutOfLimits();
  pset1 = OutOfLimits();
  ttable0 = SampleTable(3);
  ttable1 = SampleTable(4);
  const std::string file = tempDir_ + "/limits.ini";
  ASSERT_EQ(WriteParaToIniFile(file), 0);
  // The words the file does not carry as the sensor's memories hold them.
  InitParameterModel();

  // The window: GET from FILE shows SET0, SEND puts it into RAM.
  ChooseTarget(PANEL_RBTFile);
  Answer(VAL_EXISTING_FILE_SELECTED, file);
  Click(pPA, PANEL_BTNGet);
  ASSERT_EQ(pset0.Average, 256);
  ChooseTarget(PANEL_RBTRam);
  Click(pPA, PANEL_BTNSend);
  ASSERT_NE(SimLog().find("1:0 1:2"), std::string::npos) << SimLog();

  // The command line, on the same sensor's other line: SET0 into EEPROM.
  const CliResult sent =
      RunCli({"--serial", sim_->ptyPath(), "send", "--to", "eeprom", "--set", "0", file},
             CliEnvironment(tempDir_));
  ASSERT_EQ(sent.status, 0) << sent.err;

  EXPECT_EQ(SimRecord(true, 0), SimRecord(false, 0));
  EXPECT_EQ(SimRecord(true, 2), SimRecord(false, 2));
  ParameterSet expected = OutOfLimits();
  expected.Average = 256;
  expected.Hold_Time = 100;
  expected.Corr_Threshold = 90;
  expected.Spectra_Area_Split = 1260;
  expected.Spectra_Eval_End = 1270;
  expected.Power = 1000;
  expected.Aux_Flag = DefaultParameterSet().Aux_Flag;
  expected.Structure_Group = DefaultParameterSet().Structure_Group;
  EXPECT_EQ(SimRecord(true, 0), Hex(ToWire(expected)));
}

}  // namespace
