// The FILE target through the file dialog, the target radio buttons and the
// set switch: nothing here talks to a sensor.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/transfer.h"
#include "files/parameter_file.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Puts the panel into file-target mode before each test, so that PANEL_BTNSend and PANEL_BTNGet go
// through the file dialog. A test queues the dialog's reply with Answer, clicks, and then checks
// the recorded dialogs, the status line, the global sets and the bytes on disk.
class TransferFileTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    path_ = tempDir_ + "/VELMARpara.ini";
    SetCtrlVal(pPA, PANEL_RBTFile, 1);
    // SetCtrlVal delivers no event of its own, so the change that moves target to DATFILE has to
    // be delivered by hand.
    DeliverEvent(pPA, PANEL_RBTFile, EVENT_VAL_CHANGED);
    ASSERT_EQ(target, DATFILE);
  }

  // Binary mode keeps "\r\n" as stored, which the checks on line endings need. A file that cannot
  // be opened gives an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Looks at the first recorded dialog only; a confirmation that follows is left to the caller.
  // The ASSERT leaves this helper, not the calling test.
  void ExpectParaFileDialog(FileSelectMode mode) {
    ASSERT_FALSE(dialogs().empty());
    const DialogRequest& r = dialogs().front();
    EXPECT_EQ(r.kind, DialogKind::FileSelect);
    EXPECT_EQ(r.directory, tempDir_);
    EXPECT_EQ(r.defaultName, "VELMARpara.ini");
    EXPECT_EQ(r.filter, "*.ini");
    EXPECT_EQ(r.title, "VELMAR-Series Parameter-File");
    EXPECT_EQ(r.mode, mode);
    EXPECT_TRUE(r.options.restrictExtension);
  }

  // SetUp does not create this file; a test that needs an existing one writes it first.
  std::string path_;
};

// Set 0 takes its power from the slide (321) and set 1 from memory (640), so the file shows that
// one SEND stores both sets whichever is current.
TEST_F(TransferFileTest, SendToANewFileWritesBothSetsQuietly) {
  pset1 = SampleSet();
  ttable1 = SampleTable(5);
  SetPanelValues(&pset0, &ttable0);
  SetCtrlVal(pPara2, PARA2_SLIDEPower, 321);
  // The reply has to be queued before the click, because the dialog opens and is answered inside
  // Click.
  Answer(VAL_NEW_FILE_SELECTED, path_);

  Click(pPA, PANEL_BTNSend);

  ExpectParaFileDialog(FileSelectMode::Save);
  EXPECT_EQ(dialogs().size(), 1U) << "no question for a new file";
  EXPECT_EQ(StatusLine(), "Transmit parameter-frame ...");
  EXPECT_EQ(para_pathname, path_);
  EXPECT_EQ(pset0.Power, 321) << "the panels went into the current set first";
  const std::string written = Slurp(path_);
  // The match spans the header and the next line, so it also demands that Power is the first key
  // and that lines end in "\r\n".
  EXPECT_NE(written.find("[PSET0]\r\nPower = 321\r\n"), std::string::npos);
  EXPECT_NE(written.find("[PSET1]\r\nPower = 640\r\n"), std::string::npos);
  EXPECT_NE(written.find("[TEACH-VECTOR-SET1 20]"), std::string::npos);
}

TEST_F(TransferFileTest, SendToAnExistingFileAsksBeforeOverwriting) {
  struct Case {
    int answer;
    const char* status;
    bool replaced;
  };
  for (const Case c : {Case{1, "Parameter saved to file!", true},
                       Case{0, "Parameter not saved to file!", false}}) {
    SCOPED_TRACE(c.status);
    // Written anew in each round, since the confirmed round replaces it.
    std::ofstream(path_, std::ios::binary) << "[OLD]\r\nA = 1\r\n";
    Answer(VAL_EXISTING_FILE_SELECTED, path_);
    // Replies are used in order: first the file selection, then the answer to the question, where
    // 1 overwrites and 0 keeps the file.
    Answer(c.answer);
    Click(pPA, PANEL_BTNSend);
    // Fatal, because the lines below index the second dialog.
    ASSERT_EQ(dialogs().size(), 2U);
    EXPECT_EQ(dialogs()[1].kind, DialogKind::Confirm);
    EXPECT_EQ(dialogs()[1].title, "ATTENTION!");
    EXPECT_EQ(dialogs()[1].text, "Parameter-File already exists - overwrite ?");
    EXPECT_EQ(StatusLine(), c.status);
    // Both sides are bools: with answer 0 the old header is still found at position 0, so false is
    // compared with false.
    EXPECT_EQ(Slurp(path_).find("[OLD]") == std::string::npos, c.replaced);
    EXPECT_EQ(WaitingOperations(), "");
    // Without this the second round would count the first round's dialogs too and find four
    // instead of two.
    ForgetDialogs();
  }
}

TEST_F(TransferFileTest, CancelledOrFailedFileTransfersSaySo) {
  // Cancelled dialogs.
  Answer(VAL_NO_FILE_SELECTED);
  Click(pPA, PANEL_BTNSend);
  EXPECT_EQ(StatusLine(), "Parameter saving to file failed!");
  Answer(VAL_NO_FILE_SELECTED);
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(StatusLine(), "Parameter not read from file!");

  // A file that cannot be written, or read, is not reported as done.
  const std::string nowhere = tempDir_ + "/missing-folder/VELMARpara.ini";
  // The dialog accepts the name, but its folder does not exist, so the failure comes from the
  // writing itself.
  Answer(VAL_NEW_FILE_SELECTED, nowhere);
  Click(pPA, PANEL_BTNSend);
  EXPECT_EQ(StatusLine(), "Parameter saving to file failed!");
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  SetCtrlVal(pPara2, PARA2_SLIDEPower, 99);  // an edit not yet sent stays on the panel
  // Copied after the SENDs above, because a SEND can already have put panel values into the
  // current set.
  const ParameterSet before = pset0;
  // The reply claims an existing file although there is none, so the GET gets past the dialog and
  // fails on reading.
  Answer(VAL_EXISTING_FILE_SELECTED, nowhere);
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(StatusLine(), "Parameter not read from file!");
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), 99);
  EXPECT_EQ(pset0, before);
}

// A file refused anywhere leaves the sets, the tables and the panels as they
// were; the log names the file and what was refused.
TEST_F(TransferFileTest, GetFromARefusedFileChangesNothingAndSaysWhy) {
  // Starts from a valid file and spoils one value, so that nothing else can be the reason for the
  // refusal.
  ASSERT_EQ(WriteParaToIniFile(path_), 0);
  std::string text = Slurp(path_);
  // The inner find moves the start to this vector's header; otherwise a Tolerance line of an
  // earlier section could be hit.
  const std::size_t tol = text.find("Tolerance = ", text.find("[TEACH-VECTOR-SET1 5]"));
  // The replaced length ends before "\r\n", so the line break survives: "Tolerance = 120" loses 15
  // characters and gets 14 back.
  text.replace(tol, text.find("\r\n", tol) - tol, "Tolerance = -5");
  std::ofstream(path_, std::ios::binary) << text;

  // Changed after the file was written, so a load that took over set 1 before refusing the table
  // would show up.
  pset1.Calc_Mode = 9;
  SetCtrlVal(pPara2, PARA2_SLIDEPower, 77);  // an edit not yet sent
  const ParameterSet set0 = pset0, set1 = pset1;
  const TeachTable table0 = ttable0, table1 = ttable1;
  Answer(VAL_EXISTING_FILE_SELECTED, path_);
  Click(pPA, PANEL_BTNGet);

  EXPECT_EQ(StatusLine(), "Parameter not read from file!");
  EXPECT_NE(ConnLog().find("Parameter file \"" + path_ +
                           "\" refused: [TEACH-VECTOR-SET1 5] Tolerance = -5: not a whole "
                           "number from 0 to 65535\n"),
            std::string::npos)
      << ConnLog();
  EXPECT_EQ(pset0, set0);
  EXPECT_EQ(pset1, set1);
  EXPECT_EQ(ttable0, table0);
  EXPECT_EQ(ttable1, table1);
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), 77);
  EXPECT_EQ(WaitingOperations(), "");
}

TEST_F(TransferFileTest, GetFromFileShowsTheCurrentSet) {
  ParameterSet fileSet0 = SampleSet();
  fileSet0.Power = 101;
  ParameterSet fileSet1 = SampleSet();
  fileSet1.Power = 202;
  pset0 = fileSet0;
  pset1 = fileSet1;
  ttable1 = SampleTable(40);
  ASSERT_EQ(WriteParaToIniFile(path_), 0);
  // Resets the model after writing, so the values checked below have to come from the file.
  InitParameterModel();
  SelectParameterSet(1);

  Answer(VAL_EXISTING_FILE_SELECTED, path_);
  Click(pPA, PANEL_BTNGet);

  ExpectParaFileDialog(FileSelectMode::Load);
  EXPECT_EQ(StatusLine(), "Parameter read from file!");
  EXPECT_EQ(pset0.Power, 101);
  EXPECT_EQ(pset1.Power, 202);
  EXPECT_EQ(ttable1[20][FREQ], SampleTable(40)[20][FREQ]);
  EXPECT_EQ(ttable1[20][EXPT_TOL], SampleTable(40)[20][EXPT_TOL]);
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), 202) << "set 1 is the current set";
  EXPECT_EQ(WaitingOperations(), "");

  // During a loop the file is read at once, and the loop shows it.
  stop_flag = LOOP_RUNNING;
  Answer(VAL_EXISTING_FILE_SELECTED, path_);
  Click(pPA, PANEL_BTNGet);
  // The file has been read, yet an entry stays queued for the loop, unlike the GET outside a loop
  // above.
  EXPECT_EQ(WaitingOperations(), "GET FILE SET1");
  EXPECT_EQ(StatusLine(), "Parameter read from file!");
  DiscardOperations();
}

// Exactly one radio button is on; switching off the one that is on falls back to RAM.
TEST_F(PanelTest, TargetRadioButtons) {
  struct Case {
    int button;
    int value;  // what the click left the button at
    std::int32_t target;
  };
  // The order matters, as each case starts from the buttons the previous one left: the file button
  // is switched on and then off. Switching RAM off while it is on leaves RAM on.
  const Case cases[] = {
      {PANEL_RBTEeprom, 1, EEPROM}, {PANEL_RBTFile, 1, DATFILE}, {PANEL_RBTFile, 0, RAM},
      {PANEL_RBTEeprom, 1, EEPROM}, {PANEL_RBTEeprom, 0, RAM},   {PANEL_RBTRam, 0, RAM},
      {PANEL_RBTRam, 1, RAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " -> " << c.value);
    Flip(pPA, c.button, c.value);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(CtrlInt(pPA, PANEL_RBTRam), c.target == RAM ? 1 : 0);
    EXPECT_EQ(CtrlInt(pPA, PANEL_RBTEeprom), c.target == EEPROM ? 1 : 0);
    EXPECT_EQ(CtrlInt(pPA, PANEL_RBTFile), c.target == DATFILE ? 1 : 0);
  }
}

TEST_F(PanelTest, SetSwitchCopiesTheTriggerModeOnlyIntoSet1) {
  pset0 = SampleSet();
  pset0.Ext_Trigger_Mode = 3;
  pset1 = SampleSet();
  pset1.Ext_Trigger_Mode = 1;
  pset1.Power = 909;
  SetPanelValues(&pset0, &ttable0);
  SetCtrlVal(pPara2, PARA2_SLIDEPower, 12);  // not saved by switching

  Flip(pPA, PANEL_BINSWpset, 1);
  EXPECT_EQ(paraSet, 1);
  EXPECT_EQ(ppset, &pset1);
  EXPECT_EQ(pttable, &ttable1);
  EXPECT_EQ(pset1.Ext_Trigger_Mode, 3);
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), 909);
  EXPECT_EQ(pset0.Power, SampleSet().Power);
  std::string caption;
  GetCtrlVal(pTTAB, TTAB_STRINGparaSet, caption);
  EXPECT_EQ(caption, "PARA-SET1");

  // Now differs from set 0's 3, so a copy in the wrong direction would turn that 3 into 2.
  pset1.Ext_Trigger_Mode = 2;
  Flip(pPA, PANEL_BINSWpset, 0);
  EXPECT_EQ(paraSet, 0);
  EXPECT_EQ(ppset, &pset0);
  EXPECT_EQ(pset0.Ext_Trigger_Mode, 3) << "switching back copies nothing";
  EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), SampleSet().Power);
}

}  // namespace
