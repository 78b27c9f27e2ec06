// The recorder over TCP and over a pseudo-terminal, with the program started
// as it starts: polled samples, and trigger mode with the sensor sending its
// records by itself, split, bunched and behind noise; the window closed
// during a recording.

#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/measurement.h"
#include "app/operation_queue.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "recorder/recorder_expect.h"
#include "support/connect_fixture.h"

namespace {

using Transport = SimTransport;

// The TEST_P bodies run once over TCP and once over the pseudo-terminal. Each has to call Connect
// first, since that fills frozen_ and rec_fname, which the file checks rest on.
class RecorderTransportTest : public ConnectTest, public testing::WithParamInterface<Transport> {
 protected:
  void Connect() {
    StartConnectedBy(GetParam());
    ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
    // The surface is frozen before the record is read, so that the samples recorded later carry
    // the same measured values as frozen_ and the file can be compared byte for byte.
    Sim("surface freeze");
    ASSERT_EQ(GetRAW(0), 1) << Status();
    frozen_ = raw;
    // Cleared after GetRAW, so that Orders() later shows only what the recording itself sent.
    Sim("log clear");
    // The bool becomes 0 or 1: record-0.dat for TCP, record-1.dat for the pseudo-terminal. A file
    // of that name is removed, so that an earlier result cannot pass for this one.
    rec_fname =
        (dir_ / ("record-" + std::to_string(GetParam() == Transport::Pty) + ".dat")).string();
    std::filesystem::remove(rec_fname);
  }
  // Switches the mode by a control command built from the simulator's current RAM set. It bypasses
  // the program's line and so leaves no order in the log.
  static void Trigger(bool on) { Sim(WithRs232Mode(sim_->command("get ram 0"), on ? 1 : 0)); }
  static int Samples() {
    int n = -1;
    GetCtrlVal(pRec, REC_NUMsampleCount, n);
    return n;
  }
  static std::string RecState() {
    std::string text;
    GetCtrlVal(pRec, REC_TEXTrecState, text);
    return text;
  }
  // Presses START; check runs every 10 ms while the recording runs.
  static void Record(const std::function<void()>& check) {
    // The click below returns only when the recording has ended, so a timer served by the
    // recording's own event processing is how a test acts meanwhile. It is local and stops with
    // this call, before the caller's captured variables go.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // The timer may also fire while the recording loop is not running; the check is left out
      // then.
      if (stop_flag == LOOP_RUNNING) check();
    });
    timer.start(10);
    Click(pRec, REC_CBTNStartRecord);
  }

  EvaluationRecord frozen_{};
};

TEST_P(RecorderTransportTest, PolledSamplesAreWrittenExactly) {
  Connect();
  SetCtrlVal(pRec, REC_NUMinctime, 0.5);
  SetCtrlVal(pRec, REC_NUMsample, 3);
  Record([] {});
  // Sample counters start at 1 in a polled recording, so three samples give the counters 1, 2 and
  // 3.
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0.5", "3") + ExpectedLines(frozen_, 1, 3));
  EXPECT_EQ(Status(), "Data-Recorder completed successfully!");
  EXPECT_EQ(Orders(), "8:0 8:0 8:0");
}

// A SEND clicked during a polled recording goes to the sensor between two
// samples, once, and the recording goes on.
TEST_P(RecorderTransportTest, SendDuringAPolledRecordingRunsBetweenSamplesOnce) {
  Connect();
  SetCtrlVal(pRec, REC_NUMinctime, 0.3);
  SetCtrlVal(pRec, REC_NUMsample, 3);
  bool clicked = false;
  Record([&] {
    if (clicked || Samples() < 1) return;
    // Set before the click, so that a check run from inside it cannot press SEND a second time.
    clicked = true;
    Click(pPA, PANEL_BTNSend);
  });
  EXPECT_EQ(Status(), "Data-Recorder completed successfully!");
  const std::string polled = Orders();
  EXPECT_EQ(polled.substr(0, 4), "8:0 ") << polled;
  // The blanks on both sides demand an order before and after the pair, as in "8:0 1:0 1:2 8:0
  // 8:0": SEND ran between samples, not after the last one.
  EXPECT_NE(polled.find(" 1:0 1:2 "), std::string::npos) << polled;
  EXPECT_EQ(polled.find("1:0"), polled.rfind("1:0")) << polled;
  EXPECT_EQ(WaitingOperations(), "");
}

TEST_P(RecorderTransportTest, TriggerModeRecordsEveryRecordOnceAndPutsTheLampOut) {
  Connect();
  // These two lines put only the program into trigger mode; the sensor starts sending when
  // Trigger(true) runs.
  pset0.RS_232_Mode = 1;
  SetCtrlVal(pRec, REC_DROPrs232mode, 1);
  SetCtrlVal(pRec, REC_NUMsample, 1000);
  // Armed as the recording starts, so that the sensor's first records meet them.
  QTimer::singleShot(0, [] {
    Sim("fault garbage 11 order 8 count 6");
    Sim("fault chunks 3,20 pause 30 order 8 count 3");
    Sim("fault delay 250 order 8 count 2");
    Trigger(true);
  });
  // The check runs inside the recording's event processing, so it must not sleep. Each step
  // returns until its time has passed and goes on at a later tick.
  enum class Step { Recording, Quiet, LampSet, Done } step = Step::Recording;
  double since = 0.0;
  // -1 is no lamp state, so a run that never reaches LampSet fails below.
  int lampAfter = -1;
  Record([&] {
    switch (step) {
      case Step::Recording:
        if (Samples() < 10) return;
        Trigger(false);
        step = Step::Quiet;
        since = Timer();
        break;
      case Step::Quiet:
        // Records already under way have come by now.
        if (Timer() - since < 0.3) return;
        // Lit by hand while no records come, so only the recorder itself can have put it out 0.2 s
        // later.
        SetCtrlVal(pPA, PANEL_LEDout1, 1);
        step = Step::LampSet;
        since = Timer();
        break;
      case Step::LampSet:
        if (Timer() - since < 0.2) return;
        GetCtrlVal(pPA, PANEL_LEDout1, lampAfter);
        step = Step::Done;
        DeliverEvent(pRec, REC_PICBTNStopRecord, EVENT_COMMIT);
        break;
      case Step::Done:
        break;
    }
  });
  EXPECT_EQ(lampAfter, 0);
  const std::string file = FileBytes(rec_fname);
  const int lines = SampleLines(file);
  EXPECT_GE(lines, 10);
  // In trigger mode the header carries 0 and 32000, not the 1000 entered above. The first counter
  // is taken from the file, because the sensor counts on its own; from there the lines must follow
  // without gap or repeat.
  EXPECT_EQ(file, ExpectedHeader("0", "32000") +
                      ExpectedLines(frozen_, FirstCounter(file), static_cast<unsigned>(lines)));
  EXPECT_EQ(Samples(), lines);
  EXPECT_EQ(RecState(), "DATA-RECORDER STOPPED!");
  EXPECT_EQ(Status(), "Data-Recorder stopped!");
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  // Trigger mode only listens.
  EXPECT_EQ(Orders(), "");
}

TEST_P(RecorderTransportTest, ClosingTheWindowEndsTheRecordingAndTheProgram) {
  Connect();
  SetCtrlVal(pRec, REC_NUMinctime, 0.05);
  SetCtrlVal(pRec, REC_NUMsample, 1000);
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [] {
    if (stop_flag == LOOP_RUNNING && Samples() >= 3) DeliverEvent(pPA, 0, EVENT_CLOSE);
  });
  timer.start(10);
  // Started with no delay from the event loop, so the recording runs inside RunUserInterface and
  // the close has to end both.
  QTimer::singleShot(0, [] { Click(pRec, REC_CBTNStartRecord); });
  EXPECT_EQ(RunUserInterface(), 0);
  EXPECT_EQ(exit_flag, 1);
  EXPECT_EQ(RecState(), "DATA-RECORDER STOPPED!");
  const std::string file = FileBytes(rec_fname);
  // The number of samples is not fixed, as more than three may be written before the close takes
  // effect; the file is checked for as many as it holds.
  const int lines = SampleLines(file);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(file, ExpectedHeader("0.05", "1000") +
                      ExpectedLines(frozen_, 1, static_cast<unsigned>(lines)));
  EXPECT_TRUE(std::filesystem::exists(settingsFile_));
  // Both are globals that outlive the test; left at 1, exit_flag would meet the next test as a
  // program already ending.
  exit_flag = 0;
  stop_flag = LOOP_IDLE;
}

// The last argument names the runs, so that a failure ends in /Tcp or /Pty instead of an index.
INSTANTIATE_TEST_SUITE_P(Transports, RecorderTransportTest,
                         testing::Values(Transport::Tcp, Transport::Pty), [](const auto& info) {
                           return info.param == Transport::Tcp ? std::string("Tcp")
                                                               : std::string("Pty");
                         });

}  // namespace
