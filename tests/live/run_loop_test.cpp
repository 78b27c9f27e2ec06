// RUN against the simulated sensor: records until STOP, the deferred
// operations between two records, the sensor lost, a connection command
// clicked during the loop; and the record display.

#include <gtest/gtest.h>

#include <string>

#include "app/connection_tab.h"
#include "app/operation_queue.h"
#include "app/run_loop.h"
#include "app/transfer.h"
#include "graphs/record_display.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Clicks the panel's controls as an operator would and judges the RUN loop by what the simulator
// logs as "order:argument" pairs, by the status line and by the operations left waiting. The click
// on RUN returns only when the loop has ended, so whatever is to happen during the loop is
// registered with LoopSteps beforehand and the checks follow the click. How the loop ended stays
// in the global stop_flag, which decides whether a later command goes out at once or waits. The
// second fixture needs no loop: it fills the global record by hand, draws it once and reads the
// controls and table cells back.
class RunLoopTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
    // before anything touches the panels or the sensor.
    if (HasFatalFailure()) return;
    InitSensorLimits();
    // The flag is global: a loop that failed in an earlier test would leave LOOP_FAILED, and
    // commands would then wait instead of running.
    stop_flag = LOOP_IDLE;
  }
  void TearDown() override {
    stop_flag = LOOP_IDLE;
    SimTest::TearDown();
  }
  // Counts plain substrings, each search starting one character after the last match. An order can
  // therefore match inside a longer one: "1:0" is also found in "11:0".
  static int Count(const std::string& log, const std::string& order) {
    int n = 0;
    for (std::size_t at = log.find(order); at != std::string::npos; at = log.find(order, at + 1)) {
      ++n;
    }
    return n;
  }
};

TEST_F(RunLoopTest, RecordsComeUntilStopAndTheTargetGoesBackToRam) {
  // Starting from EEPROM makes the return to RAM below an effect of RUN and not just the default.
  Flip(pPA, PANEL_RBTEeprom, 1);
  ASSERT_EQ(target, EEPROM);
  std::string statusDuring;
  bool dimmedDuring = false;
  LoopSteps steps(runRecords);
  // The look at the panel comes at step 3 and the stop two later, hence the five records expected
  // at least. The lambda captures locals by reference, which works because they outlive the click
  // on RUN.
  steps
      .At(3,
          [&] {
            statusDuring = StatusLine();
            dimmedDuring =
                CtrlDimmed(pPA, PANEL_BTNVideo) == 1 && CtrlDimmed(pPA, PANEL_BTNGet) == 1;
          })
      .StopAfter(2);

  Click(pPA, PANEL_BTNRun);

  EXPECT_EQ(target, RAM);
  EXPECT_EQ(CtrlInt(pPA, PANEL_RBTRam), 1);
  EXPECT_EQ(CtrlInt(pPA, PANEL_RBTEeprom), 0);
  EXPECT_TRUE(dimmedDuring);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BTNVideo), 0);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BTNGet), 0);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(StatusLine(), "Data-Transfer Stopped!");
  const std::string log = SimLog();
  EXPECT_GE(Count(log, "8:0"), 5) << log;
  // Each entry takes four characters, "8:0" and a blank, except the last, which has no blank: five
  // records make 5 * 4 - 1 = 19. Another order in between would make the log longer than that.
  EXPECT_EQ(Count(log, "8:0") * 4 - 1, static_cast<int>(log.size())) << "only records: " << log;
  EXPECT_TRUE(statusDuring == "Transmission successful  ---> Line Ok!" ||
              statusDuring == "Transmission successful <---  Line Ok!")
      << statusDuring;
  // The display shows the last record.
  EXPECT_EQ(CtrlInt(pPA, PANEL_NUMfreq), raw.freq);
  // The record's exposure time is shown divided by 1000, so 1500 reads 1.5.
  EXPECT_DOUBLE_EQ(CtrlDouble(pPA, PANEL_NUMexpTime), raw.expt / 1000.0);
}

// Everything clicked while a record is on its way runs after it, in the
// order clicked, once each; the loop then goes on.
TEST_F(RunLoopTest, DeferredOperationsRunAfterARecordInTheOrderClicked) {
  LoopSteps steps(runRecords);
  steps
      .At(3,
          [] {
            Click(pPA, PANEL_BTNSend);  // a loop runs: SEND waits for the record
            Click(pPA, PANEL_BTNSend);  // the same SEND again is that one
            Click(pPA, PANEL_BTNGet);
            Flip(pTTAB, TTAB_NUMrow, 2);
            Click(pTTAB, TTAB_ButtonTeach);
            Click(pPA, PANEL_ButtonReset);
            // The row changes while the first TEACH and the RESET still wait. That the log has 6:2
            // and 11:2 before 6:3 shows each operation keeps the row of its click, not the row at
            // the time it runs.
            Flip(pTTAB, TTAB_NUMrow, 3);
            Click(pTTAB, TTAB_ButtonTeach);
          })
      .StopAfter(2);

  Click(pPA, PANEL_BTNRun);

  EXPECT_EQ(WaitingOperations(), "");
  const std::string log = SimLog();
  // SEND and TEACH read what they replace first, for the audit log.
  const std::string served = "2:0 2:2 1:0 1:2 2:0 2:2 2:2 6:2 11:2 2:2 6:3 8:0";
  // GET also begins with "2:0 2:2", so the search includes the 1:0 that only SEND adds. From
  // there: 2:0 2:2 1:0 1:2 is the one SEND, 2:0 2:2 the GET, 2:2 6:2 the TEACH of row 2, 11:2 the
  // RESET, 2:2 6:3 the TEACH of row 3, and 8:0 the next record.
  const auto at = log.find("2:0 2:2 1:0");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(at - 4, 4), "8:0 ") << "after a record: " << log;
  EXPECT_EQ(log.substr(at, served.size()), served) << log;
  // The row is global and outlives the fixture, so later tests would start on row 3.
  tRow = 0;
}

TEST_F(RunLoopTest, SensorLostEndsTheLoopAndLeavesLaterCommandsPending) {
  LoopSteps lost(runRecords);
  // The fault stays until it is cleared, so the loop ends by failure and needs no StopAfter.
  lost.At(2, [] { Sim("fault drop always"); });
  Click(pPA, PANEL_BTNRun);

  EXPECT_EQ(stop_flag, LOOP_FAILED);
  EXPECT_EQ(StatusLine(), "Timeout RS232 Line!") << "the same text over TCP";
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BTNVideo), 0);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BTNGet), 0);
  // The sensor answers again before RESET is clicked, so what holds the command back is the failed
  // loop's state and not a dead line.
  ASSERT_EQ(Sim("fault clear"), "OK");
  ASSERT_EQ(Sim("log clear"), "OK");
  Click(pPA, PANEL_ButtonReset);
  EXPECT_EQ(WaitingOperations(), "RESET row 1 SET0") << "the loop ended on a failure";
  EXPECT_NE(ConnLog().find("Waiting for the next RUN or VIDEO: RESET row 1 SET0"),
            std::string::npos);
  // Gives a wrongly posted command its chance to run before the log is checked for silence.
  ProcessSystemEvents();
  EXPECT_EQ(SimLog(), "");

  // The next RUN carries it out after its first record, once.
  LoopSteps steps(runRecords);
  // More than one record follows the RESET, so an operation left in the queue after running would
  // show up a second time.
  steps.StopAfter(3);
  Click(pPA, PANEL_BTNRun);
  const std::string log = SimLog();
  // The twelve characters are 4 for "8:0 ", 5 for "11:0 " and 3 for "8:0". Row 1 in the waiting
  // text is argument 0 on the line, since the text counts from 1.
  EXPECT_EQ(log.substr(0, 12), "8:0 11:0 8:0") << log;
  EXPECT_EQ(Count(log, "11:"), 1) << log;
  EXPECT_EQ(WaitingOperations(), "");
}

// DISCONNECT (like CONNECT, which reads the sets anew) voids what waited for
// a loop: it is not carried out, and the connection log says so.
TEST_F(RunLoopTest, DisconnectDropsWhatWaitedAfterAFailureAndSaysSo) {
  LoopSteps lost(runRecords);
  lost.At(2, [] { Sim("fault drop always"); });
  Click(pPA, PANEL_BTNRun);
  ASSERT_EQ(stop_flag, LOOP_FAILED);
  ASSERT_EQ(Sim("fault clear"), "OK");
  // The loop has failed, so this SEND is queued; with the flag at LOOP_IDLE it would have gone out
  // at once.
  Click(pPA, PANEL_BTNSend);
  ASSERT_EQ(WaitingOperations(), "SEND RAM SET0");

  Click(pConn, CONN_CBTNDisconnect);
  ProcessSystemEvents();

  EXPECT_EQ(WaitingOperations(), "");
  EXPECT_NE(ConnLog().find("Not carried out: SEND RAM SET0"), std::string::npos);
  // Disconnecting also takes the flag out of LOOP_FAILED, so a later command no longer waits for a
  // loop that is not coming.
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  // The log was not cleared, so this covers the whole test, the failed RUN included.
  EXPECT_EQ(Count(SimLog(), "1:0"), 0) << SimLog();
}

// The counterpart to the click after a failure: with the flag at LOOP_IDLE the same button sends
// directly. The log holds 11:3 alone, so RESET reads nothing first, unlike SEND and TEACH.
TEST_F(RunLoopTest, ResetOutsideALoopRunsAtOnce) {
  tRow = 3;
  Click(pPA, PANEL_ButtonReset);
  EXPECT_EQ(SimLog(), "11:3");
  EXPECT_EQ(WaitingOperations(), "");
  tRow = 0;
}

TEST_F(RunLoopTest, SecondRunDuringTheLoopStartsNoSecondLoop) {
  LoopSteps steps(runRecords);
  steps.At(2, [] { Click(pPA, PANEL_BTNRun); }).StopAfter(2);
  Click(pPA, PANEL_BTNRun);
  // A second loop, had the click posted one, would start here, before the log is cleared and
  // watched.
  ProcessSystemEvents();
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  ASSERT_EQ(Sim("log clear"), "OK");
  ProcessSystemEvents();
  EXPECT_EQ(SimLog(), "") << "nothing runs on after STOP";
}

// DISCONNECT's mouse-down ends the loop; its commit waits for the loop and
// then disconnects: one click.
TEST_F(RunLoopTest, DisconnectDuringRunTakesOneClick) {
  LoopSteps steps(runRecords);
  // There is no StopAfter: ending the loop is left to DISCONNECT itself.
  steps.At(2, [] { Click(pConn, CONN_CBTNDisconnect); });
  Click(pPA, PANEL_BTNRun);
  // The connection still stands when RUN returns and falls only with the next event processing, so
  // the loop never loses its line in the middle of a record.
  EXPECT_EQ(tcp_con, 1) << "not inside the loop";
  ProcessSystemEvents();
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(StatusLine(), "SENSOR DISCONNECTED!");
  tcp_hconversation = 0;
}

// The record display, case by case.
class RecordDisplayTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    raw = EvaluationRecord{};
    // Values of alternating sign and different size show which result a cell holds and that its
    // sign survived.
    raw.results = {1, -2, 3, -4, 5};
    SetCtrlVal(pTTAB, TTAB_NUMrow, 2);
  }
  void TearDown() override {
    // Some cases show set 1 with trigger mode 3; both settings are global and would change what
    // later tests draw.
    SelectParameterSet(0);
    pset0.Ext_Trigger_Mode = 0;
    PanelTest::TearDown();
  }
  // Takes the column first, both counted from 1. The start value -1 is no colour, so an attribute
  // that was not delivered cannot pass for an expected one.
  static int CellBg(int column, int row) {
    int colour = -1;
    GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, row), Attr::TextBgColor,
                          colour);
    return colour;
  }
  static int CellBold(int column, int row) {
    int bold = -1;
    GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, row), Attr::TextBold, bold);
    return bold;
  }
  static int Attribute(int panel, int control, Attr attr) {
    int value = -1;
    GetCtrlAttribute(panel, control, attr, value);
    return value;
  }
  static int Value(int row) {
    double v = 0;
    GetTableCellVal(pTTAB, TTAB_TABLErecordValues, MakePoint(1, row), v);
    return static_cast<int>(v);
  }
};

TEST_F(RecordDisplayTest, HitsLampsAndTheSetCheck) {
  struct Case {
    const char* what;
    std::uint16_t hit, state, triggerMode, set;
    int greenRow;  // 0: none
    bool activeBold, valuesShown;
    int lamp1, lamp2, setStateColour, hitBg, hitText;
  };
  // The green row is the vector plus 1: vector 4 gives row 5, vector 0 row 1, and 255 none. Bit 0
  // of the state lights lamp 1 and bit 1 lamp 2, so 3 lights both, while the text turns 0x008000
  // for state 1 alone. In trigger mode 3 with set 1 shown, state 0 suppresses the green row and
  // the values, but the hit number keeps its colours, which follow the vector only.
  const Case cases[] = {
      {"hit on vector 4", 4, 1, 0, 0, 5, false, true, 1, 0, 0x008000, 0x00FF00, 0x000000},
      {"no hit", 255, 2, 0, 0, 0, true, true, 0, 1, 0x000000, 0xFF0000, 0xFFFFFF},
      {"both outputs", 0, 3, 0, 0, 1, false, true, 1, 1, 0x000000, 0x00FF00, 0x000000},
      {"trigger 3, set 1 shown, state 0", 4, 0, 3, 1, 0, false, false, 0, 0, 0x000000, 0x00FF00,
       0x000000},
      {"trigger 3, set 1 shown, state 1", 4, 1, 3, 1, 5, false, true, 1, 0, 0x008000, 0x00FF00,
       0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bold stays in a table cell until it is changed, so the row made bold in the "no hit" case
    // could otherwise be mistaken for the next case's result.
    SetTableCellRangeAttribute(pTTAB, TTAB_TABLEteach, MakeRect(1, 1, 21, 8), Attr::TextBold, 0);
    pset0.Ext_Trigger_Mode = c.triggerMode;
    SelectParameterSet(c.set);
    raw.hitVector = c.hit;
    raw.outState = c.state;

    PlotVIDEOBarGraph(0);

    // Going through all 21 rows also proves that the green of the case before is gone.
    for (int row = 1; row <= 21; ++row) {
      EXPECT_EQ(CellBg(3, row), row == c.greenRow ? 0x80FF80 : 0xFFFFFF) << "row " << row;
    }
    EXPECT_EQ(CellBold(1, 3), c.activeBold ? 1 : 0) << "the active row is NUMrow + 1";
    // The case that hides the values comes after one that showed -2, so the display must clear the
    // cell and not merely skip it.
    EXPECT_EQ(Value(2), c.valuesShown ? -2 : 0);
    EXPECT_EQ(CtrlInt(pPA, PANEL_LEDout1), c.lamp1);
    EXPECT_EQ(CtrlInt(pPA, PANEL_LEDout2), c.lamp2);
    EXPECT_EQ(Attribute(pPA, PANEL_TEXTsetState, Attr::TextColor), c.setStateColour);
    EXPECT_EQ(CtrlInt(pPA, PANEL_NUMhitVector), c.hit);
    EXPECT_EQ(Attribute(pPA, PANEL_NUMhitVector, Attr::TextBgColor), c.hitBg);
    EXPECT_EQ(Attribute(pPA, PANEL_NUMhitVector, Attr::TextColor), c.hitText);
    if (c.set == 1) {
      EXPECT_EQ(Attribute(pTTAB, TTAB_STRINGparaSet, Attr::TextColor), c.setStateColour);
    }
  }
}

TEST_F(RecordDisplayTest, IndicatorsAndTheDynamicModes) {
  raw.freq = 325;
  raw.ampl = 2000;
  raw.expt = 1500;
  raw.power = 640;
  raw.result = -7;
  raw.group = 2;
  struct Case {
    std::uint16_t mode;
    double exposureSlider;
    int powerSlider;
  };
  const Case cases[] = {
      {EXPOSURE_DYN_EXPOSE, 1.5, 100}, {EXPOSURE_DYN_POW, 9.0, 640}, {EXPOSURE_STATIC, 9.0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Both sliders start at values the record does not hold, so one that was left alone can be
    // told from one that was set. The exposure mode moves only the time, to 1500 / 1000 = 1.5, the
    // power mode only the power, to 640, and the static mode neither.
    SetCtrlVal(pPara2, PARA2_SLIDEexposureTime, 9.0);
    SetCtrlVal(pPara2, PARA2_SLIDEPower, 100);
    pset0.Exposure_Mode = c.mode;
    PlotVIDEOBarGraph(0);
    EXPECT_EQ(CtrlInt(pPA, PANEL_NUMfreq), 325);
    EXPECT_EQ(CtrlInt(pPA, PANEL_NUMampl), 2000);
    EXPECT_DOUBLE_EQ(CtrlDouble(pPA, PANEL_NUMexpTime), 1.5);
    EXPECT_EQ(CtrlInt(pPA, PANEL_NUMrecordWord16), -7);
    EXPECT_EQ(CtrlInt(pPA, PANEL_NUMgroup), 2);
    EXPECT_DOUBLE_EQ(CtrlDouble(pPara2, PARA2_SLIDEexposureTime), c.exposureSlider);
    EXPECT_EQ(CtrlInt(pPara2, PARA2_SLIDEPower), c.powerSlider);
  }
  pset0.Exposure_Mode = EXPOSURE_STATIC;
}

}  // namespace
