// The live loops against a sensor that misbehaves in the middle of the stream:
// RUN, VIDEO (its record request, and its spectrum request) and the recorder
// (polled and in trigger mode), over TCP and over the pseudo-terminal, each
// meeting every fault of the simulated sensor once. For each the loop ends or
// goes on as it should and says why, the display keeps the last whole record,
// a SEND (in trigger mode a GET) and a TEACH clicked just before the fault are
// carried out once or visibly not at all, CONNECT brings the sensor back, RUN
// works again and the window still closes with status 0.

#include <QTimer>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_window.h"
#include "app/measurement.h"
#include "app/operation_queue.h"
#include "app/video_loop.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "model/parameter_model.h"
#include "recorder/recorder_expect.h"
#include "support/connect_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

using Transport = SimTransport;

enum class Loop { Run, VideoRecord, VideoSpectrum, Polled, Trigger };

enum class Fault {
  Drop,           // no reply
  Late,           // the reply after the timeout
  LateInTime,     // a slow reply, still within the timeout
  CorruptHeader,  // bad header check
  CorruptData,    // bad data check
  Error,          // an error reply
  Chunks,         // the reply in pieces
  Garbage,        // noise before the frame
  HeaderOnly,     // a valid header that announces no data
  LongLength,     // a valid header that announces more data than come
  Gone,           // TCP: the sensor hangs up; pseudo-terminal: the simulator is gone
};

// What becomes of a frame the sensor sends by itself with the fault on it.
enum class TriggerFrame { Kept, Lost, Unknown };

struct FaultRow {
  Fault fault;
  const char* name;
  bool loopGoesOn;  // a request/reply loop takes it in its stride
  // The loop waits a while for the faulty reply (or in vain): SEND and TEACH
  // are clicked during that wait. Otherwise they are clicked as the fault is
  // armed, which may be before the request it meets or while it is answered.
  bool slowReply;
  TriggerFrame triggerFrame;
};

constexpr FaultRow kFaults[] = {
    {Fault::Drop, "Drop", false, true, TriggerFrame::Lost},
    {Fault::Late, "Late", false, true, TriggerFrame::Unknown},
    {Fault::LateInTime, "LateInTime", true, true, TriggerFrame::Kept},
    {Fault::CorruptHeader, "CorruptHeader", false, false, TriggerFrame::Lost},
    {Fault::CorruptData, "CorruptData", false, false, TriggerFrame::Lost},
    // An error reply replaces the frame: it never had a counter.
    {Fault::Error, "Error", false, false, TriggerFrame::Kept},
    {Fault::Chunks, "Chunks", true, false, TriggerFrame::Kept},
    {Fault::Garbage, "Garbage", false, false, TriggerFrame::Kept},
    {Fault::HeaderOnly, "HeaderOnly", false, false, TriggerFrame::Lost},
    {Fault::LongLength, "LongLength", false, true, TriggerFrame::Lost},
    {Fault::Gone, "Gone", false, true, TriggerFrame::Unknown},
};

const FaultRow& RowOf(Fault fault) {
  for (const FaultRow& row : kFaults) {
    if (row.fault == fault) return row;
  }
  return kFaults[0];
}

const char* LoopName(Loop loop) {
  switch (loop) {
    case Loop::Run:
      return "Run";
    case Loop::VideoRecord:
      return "VideoRecord";
    case Loop::VideoSpectrum:
      return "VideoSpectrum";
    case Loop::Polled:
      return "Polled";
    case Loop::Trigger:
      return "Trigger";
  }
  return "";
}

// How a loop ends when the fault ends it.
enum class End {
  GoesOn,          // it runs until STOP
  RunTimeout,      // "Timeout RS232 Line!", stop_flag LOOP_FAILED
  SpectrumFailed,  // VIDEO: the connection page in red, "Timeout RS232 Line!"
  NoAnswer,        // VIDEO: the pass completes, "... The sensor did not answer."
  RecorderTimeout  // "DATA-REC. ERROR - TIMEOUT!"
};

// What becomes of SEND (GET in trigger mode) and TEACH clicked just before the fault.
enum class Clicks {
  Once,     // carried out once each
  Waiting,  // held for the next RUN or VIDEO, and the log says so
  Either,   // one of the two, as the fault met the request in flight or the next
  Failed    // tried with no sensor there: not carried out, and the status line shows it
};

constexpr const char* kWaiting = "SEND RAM SET0, TEACH row 1 SET0";
// Each record is a little late, so that the sensor's log of orders holds the whole run.
constexpr const char* kPace = "fault delay 5 order 8 always";

using Param = std::tuple<Loop, Transport, Fault>;

class LiveFaultTest : public ConnectTest, public testing::WithParamInterface<Param> {
 protected:
  Loop loop() const { return std::get<0>(GetParam()); }
  Transport transport() const { return std::get<1>(GetParam()); }
  const FaultRow& row() const { return RowOf(std::get<2>(GetParam())); }
  bool overPty() const { return transport() == Transport::Pty; }
  bool simKilled() const { return row().fault == Fault::Gone && overPty(); }
  // The sensor closed the TCP connection, or the serial line hung up with the
  // simulator gone: the program knows the line is gone.
  bool lineClosed() const { return row().fault == Fault::Gone; }
  bool recorder() const { return loop() == Loop::Polled || loop() == Loop::Trigger; }

  End ExpectedEnd() const {
    if (row().loopGoesOn || loop() == Loop::Trigger) return End::GoesOn;
    switch (loop()) {
      case Loop::Run:
        return End::RunTimeout;
      case Loop::VideoSpectrum:
        return End::SpectrumFailed;
      case Loop::VideoRecord:
        // Without a line the video and spectrum requests of the pass fail too.
        return row().fault == Fault::Gone ? End::SpectrumFailed : End::NoAnswer;
      default:
        return End::RecorderTimeout;
    }
  }

  Clicks ExpectedClicks() const {
    if (loop() == Loop::Trigger) return row().fault == Fault::Gone ? Clicks::Failed : Clicks::Once;
    switch (ExpectedEnd()) {
      case End::GoesOn:
      case End::NoAnswer:  // the pass goes on to its end, and serves them
        return Clicks::Once;
      default:
        // VIDEO's clicks come in the pass whose spectrum fails.
        // A line that goes ends the wait under way at once: the clicks may
        // come before or after the loop has ended.
        if (row().fault == Fault::Gone) return Clicks::Either;
        return row().slowReply || loop() == Loop::VideoSpectrum ? Clicks::Waiting : Clicks::Either;
    }
  }

  // The rule that puts the fault on the next request the loop makes.
  std::string Rule() const {
    std::string kind;
    switch (row().fault) {
      case Fault::Drop:
        kind = "drop";
        break;
      case Fault::Late:
        // A second beyond the timeout (1.5 s serial, 2 s TCP): late even on a busy machine.
        kind = overPty() ? "delay 2500" : "delay 3000";
        break;
      case Fault::LateInTime:
        kind = "delay 700";
        break;
      case Fault::CorruptHeader:
        kind = "corrupt-header";
        break;
      case Fault::CorruptData:
        kind = "corrupt-data";
        break;
      case Fault::Error:
        kind = "error 1";
        break;
      case Fault::Chunks:
        kind = "chunks 3,20 pause 30";
        break;
      case Fault::Garbage:
        kind = "garbage 11";
        break;
      case Fault::HeaderOnly:
        kind = "length 0";
        break;
      case Fault::LongLength:
        kind = "length 600";
        break;
      case Fault::Gone:
        kind = "close";
        break;
    }
    return "fault " + kind + (loop() == Loop::VideoSpectrum ? " order 9" : " order 8") + " count 1";
  }

  void SetUp() override {
    ConnectTest::SetUp();
    if (HasFatalFailure()) return;
    StartConnectedBy(transport());
    ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Status();
    Sim("surface freeze");
    ASSERT_EQ(GetRAW(0), 1) << Status();
    frozen_ = raw;
    Sim("log clear");
    if (recorder()) {
      rec_fname = (dir_ / "faults.dat").string();
      std::filesystem::remove(rec_fname);
      SetCtrlVal(pRec, REC_NUMinctime, 0.0);
      SetCtrlVal(pRec, REC_NUMsample, 10000);
    }
    if (loop() == Loop::Trigger) {
      pset0.RS_232_Mode = 1;
      SetCtrlVal(pRec, REC_DROPrs232mode, 1);
      Trigger(true);
    } else {
      Sim(kPace);
    }
  }

  void TearDown() override {
    rec_fname.clear();
    pset0.RS_232_Mode = 0;
    exit_flag = 0;
    stop_flag = LOOP_IDLE;
    ConnectTest::TearDown();
  }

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
  static int Count(const std::string& orders, const std::string& order) {
    int n = 0;
    std::istringstream words(orders);
    for (std::string w; words >> w;) n += w == order ? 1 : 0;
    return n;
  }

  // How far the loop has come: records, passes or samples.
  long Progress() const {
    switch (loop()) {
      case Loop::VideoRecord:
      case Loop::VideoSpectrum:
        return static_cast<long>(videoPasses - passes0_);
      case Loop::Trigger:
        return Samples();
      default:
        return static_cast<std::uint16_t>(raw.level - frozen_.level);
    }
  }

  // The sensor has taken the fault rule (only the pace stays).
  static bool FaultTaken() {
    return sim_->command("fault list").find(" count ") == std::string::npos;
  }

  void StartLoop() {
    switch (loop()) {
      case Loop::Run:
        Click(pPA, PANEL_BTNRun);
        break;
      case Loop::VideoRecord:
      case Loop::VideoSpectrum:
        Click(pPA, PANEL_BTNVideo);
        break;
      default:
        Click(pRec, REC_CBTNStartRecord);
        break;
    }
  }

  // The transfer clicked with TEACH. In trigger mode it is GET: a SEND of set
  // 0 would switch the sensor's own frames on again for the exchanges after it.
  bool clicksGet() const { return loop() == Loop::Trigger; }
  std::string transferOrder(int part) const {
    return (clicksGet() ? "2:" : "1:") + std::to_string(part);
  }

  // STOP; in trigger mode the sensor's trigger has gone quiet first, so that
  // what was clicked meanwhile, which runs as the recording ends, and CONNECT
  // after it have the line to themselves.
  void Stop() const {
    if (loop() == Loop::Trigger && sim_ != nullptr) Trigger(false);
    if (recorder()) {
      DeliverEvent(pRec, REC_PICBTNStopRecord, EVENT_COMMIT);
    } else {
      DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
    }
  }

  // True while the loop waits for the reply to this request.
  static bool WaitingFor(std::uint8_t order, std::uint16_t argument) {
    return ExchangeInProgress() && szWriteBuf[1] == order &&
           (szWriteBuf[2] | szWriteBuf[3] << 8) == argument;
  }

  // The fault armed, or the simulator gone.
  void Arm() {
    if (simKilled()) {
      orders_ = Orders();
      sim_.reset();
    } else {
      Sim(Rule());
    }
  }

  // True while the loop waits for the reply the fault is on.
  bool AwaitingTheFaultyReply() const {
    return FaultTaken() &&
           (loop() == Loop::VideoSpectrum ? WaitingFor(ORD_DATA, 1) : WaitingFor(ORD_RAW, 0));
  }

  // The fault in the middle of the stream: after three records the fault is
  // armed and SEND and TEACH are clicked; a loop that goes on is stopped once
  // the fault has passed, a few more records have come and what was clicked
  // has run. False when the loop had to be stopped by the deadline.
  bool RunLoopIntoTheFault() {
    enum class Step { Before, Marked, Armed, Clicked, Passed } step = Step::Before;
    bool deadlineHit = false;
    double armedAt = 0.0;
    long passedAt = 0;
    std::uint64_t markedPass = 0;
    passes0_ = videoPasses;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (stop_flag != LOOP_RUNNING) return;
      switch (step) {
        case Step::Before:
          if (Progress() < 3) return;
          if (loop() == Loop::VideoSpectrum && !simKilled()) {
            // This pass's video reply is held back a moment, and the fault
            // is armed meanwhile: the spectrum request after it meets it.
            if (!WaitingFor(ORD_RAW, 0)) return;
            Sim("fault delay 500 order 9 count 1");
            markedPass = videoPasses;
            step = Step::Marked;
            return;
          }
          break;
        case Step::Marked:
          if (videoPasses != markedPass) {
            step = Step::Before;  // the moment passed: once more
            return;
          }
          if (!WaitingFor(ORD_DATA, 0) || !FaultTaken()) return;
          break;
        default:
          if (Timer() - armedAt > 20.0) {
            deadlineHit = true;
            Stop();
            return;
          }
          if (step == Step::Armed) {
            const bool inFlight = row().slowReply && loop() != Loop::Trigger && !simKilled();
            if (inFlight && !AwaitingTheFaultyReply()) return;
            Click(pPA, clicksGet() ? PANEL_BTNGet : PANEL_BTNSend);
            Click(pTTAB, TTAB_ButtonTeach);
            step = Step::Clicked;
            return;
          }
          if (ExpectedEnd() != End::GoesOn) return;  // the loop ends by itself
          if (step == Step::Clicked) {
            if (row().fault == Fault::Gone) {
              // Nothing more comes: the recording waits on until STOP.
              if (simKilled() || tcp_con == 0) Stop();
              return;
            }
            if (!FaultTaken()) return;
            passedAt = Progress();
            step = Step::Passed;
            return;
          }
          // The faulty frame and one behind it have come.
          if (Progress() >= passedAt + 2 &&
              (loop() == Loop::Trigger || WaitingOperations().empty())) {
            Stop();
          }
          return;
      }
      Arm();
      armedAt = Timer();
      step = Step::Armed;
    });
    driver.start(5);
    StartLoop();
    return !deadlineHit;
  }

  void ExpectEndTexts() {
    switch (ExpectedEnd()) {
      case End::GoesOn:
        EXPECT_EQ(stop_flag, LOOP_IDLE);
        if (recorder()) {
          EXPECT_EQ(RecState(), "DATA-RECORDER STOPPED!");
        } else {
          EXPECT_EQ(Status(), "Data-Transfer Stopped!");
        }
        EXPECT_EQ(Log().find("Timeout"), std::string::npos) << Log();
        break;
      case End::RunTimeout:
        EXPECT_EQ(stop_flag, LOOP_FAILED);
        EXPECT_EQ(Status(), "Timeout RS232 Line!");
        break;
      case End::SpectrumFailed: {
        EXPECT_EQ(stop_flag, LOOP_FAILED);
        EXPECT_EQ(Status(), "Timeout RS232 Line!");
        EXPECT_NE(Log().find("Timeout RS232-Line!\n"), std::string::npos) << Log();
        EXPECT_EQ(ActivePage(PANEL_TABmain), TABMAIN_PAGE_CONN);
        int colour = 0;
        GetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, colour);
        EXPECT_EQ(colour, 0xFF0000);
        break;
      }
      case End::NoAnswer:
        EXPECT_EQ(stop_flag, LOOP_IDLE);
        EXPECT_EQ(Status(), "Data-Transfer Stopped! The sensor did not answer.");
        EXPECT_NE(Log().find(overPty() ? "Timeout RS232-Line!\n" : "TCP-Server-error!\n"),
                  std::string::npos)
            << Log();
        break;
      case End::RecorderTimeout:
        EXPECT_EQ(stop_flag, LOOP_IDLE);
        EXPECT_EQ(RecState(), "DATA-REC. ERROR - TIMEOUT!");
        EXPECT_EQ(Status(), "Data-Recorder error - rs232 timeout!");
        break;
    }
    // A connection the sensor closed shows as after DISCONNECT once the loop
    // has ended; otherwise the loop leaves VIDEO usable.
    EXPECT_EQ(Dimmed(pPA, PANEL_BTNVideo), lineClosed());
  }

  // The display and raw hold a whole record the sensor sent, the last good one.
  void ExpectLastGoodRecord() {
    const auto features = [](const EvaluationRecord& r) {
      return std::vector<int>{r.freq, r.ampl, r.area, r.vlen, r.expt};
    };
    EXPECT_EQ(features(raw), features(frozen_));
    int freq = 0, ampl = 0, area = 0, vlen = 0;
    double expt = 0.0;
    GetCtrlVal(pPA, PANEL_NUMfreq, freq);
    GetCtrlVal(pPA, PANEL_NUMampl, ampl);
    GetCtrlVal(pPA, PANEL_NUMarea, area);
    GetCtrlVal(pPA, PANEL_NUMvlen, vlen);
    GetCtrlVal(pPA, PANEL_NUMexpTime, expt);
    EXPECT_EQ((std::vector<int>{freq, ampl, area, vlen, static_cast<int>(expt * 1000.0 + 0.5)}),
              features(frozen_));
    if (loop() == Loop::Trigger) {
      ExpectTriggerFile();
      return;
    }
    if (simKilled()) return;  // its count of records went with it
    // The n-th record of the run carries the counter after the frozen one's;
    // a fault on the record request ends the loop before its record counts.
    const int records = Count(orders_, "8:0");
    const bool lastRecordFailed = ExpectedEnd() != End::GoesOn && loop() != Loop::VideoSpectrum;
    const int good = records - (lastRecordFailed ? 1 : 0);
    EXPECT_EQ(raw.level, static_cast<std::uint16_t>(frozen_.level + good)) << orders_;
    if (loop() == Loop::Polled) {
      EXPECT_EQ(FileBytes(rec_fname),
                ExpectedHeader("0", "10000") +
                    ExpectedLines(frozen_, frozen_.level + 1u, static_cast<unsigned>(good)));
    }
  }

  // Every record the sensor sent by itself once, whole and in order; the one
  // the fault spoilt is missing, one it only delayed, split or put behind
  // noise is there.
  void ExpectTriggerFile() {
    const std::string file = FileBytes(rec_fname);
    const std::string header = ExpectedHeader("0", "32000");
    ASSERT_EQ(file.substr(0, header.size()), header);
    std::istringstream lines(file.substr(header.size()));
    std::vector<unsigned> counters;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      unsigned ampl = 0, freq = 0, counter = 0;
      fields >> ampl >> freq >> counter;
      EXPECT_EQ(line + "\n", ExpectedLine(frozen_, counter));
      counters.push_back(counter);
    }
    ASSERT_GE(counters.size(), 3u);
    int missing = 0;
    for (std::size_t i = 1; i < counters.size(); ++i) {
      EXPECT_GT(counters[i], counters[i - 1]) << "each record once, in order";
      missing += static_cast<int>(counters[i] - counters[i - 1]) - 1;
    }
    EXPECT_EQ(raw.level, counters.back());
    if (row().triggerFrame != TriggerFrame::Unknown) {
      EXPECT_EQ(missing, row().triggerFrame == TriggerFrame::Lost ? 1 : 0);
    }
  }

  // SEND (GET) and TEACH, clicked just before the fault: carried out once each,
  // or neither and the log says they wait for the next RUN or VIDEO, or
  // tried in vain where no sensor is left; never twice. True when they wait.
  bool ExpectClicksOnceOrWaiting() {
    const int teaches = Count(orders_, "6:0");
    // TEACH reads set 0's table first (the row it replaces, for the audit
    // log): in trigger mode that is the GET's own table order.
    const int sends = Count(orders_, transferOrder(0)),
              tables = Count(orders_, transferOrder(2)) - (clicksGet() ? teaches : 0);
    const bool waiting = !WaitingOperations().empty();
    Clicks clicks = ExpectedClicks();
    // Clicked when the line has already gone, they are tried in vain.
    if (clicks == Clicks::Either) {
      clicks = waiting                      ? Clicks::Waiting
               : row().fault == Fault::Gone ? Clicks::Failed
                                            : Clicks::Once;
    }
    switch (clicks) {
      case Clicks::Waiting:
        EXPECT_EQ(WaitingOperations(), kWaiting);
        EXPECT_NE(Log().find(std::string("Waiting for the next RUN or VIDEO: ") + kWaiting),
                  std::string::npos)
            << Log();
        EXPECT_EQ(sends + tables + teaches, 0) << orders_;
        break;
      case Clicks::Failed:
        EXPECT_FALSE(waiting) << WaitingOperations();
        EXPECT_EQ(sends + tables + teaches, 0) << orders_;
        EXPECT_EQ(Status().find("Transmission successful"), std::string::npos) << Status();
        break;
      default:
        EXPECT_FALSE(waiting) << WaitingOperations();
        EXPECT_EQ(sends, 1) << orders_;
        EXPECT_EQ(tables, 1) << orders_;
        EXPECT_EQ(teaches, 1) << orders_;
        break;
    }
    return waiting;
  }

  // CONNECT through the connection tab, one click.
  void Reconnect() {
    if (simKilled()) {
      sim_ = std::make_unique<SimProcess>();
      ASSERT_TRUE(sim_->started()) << sim_->error();
      MapPortOne(true);
    }
    if (transport() == Transport::Tcp) {
      ConnectOverTcp();
    } else {
      Click(pConn, CONN_CBTNTryToConnect);
    }
    ASSERT_FALSE(Dimmed(pPA, PANEL_BTNVideo)) << Log();
    EXPECT_EQ(stop_flag, LOOP_IDLE);
  }

  void ExpectRunWorks() {
    Sim("log clear");
    QTimer driver;
    const double start = Timer();
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (stop_flag == LOOP_RUNNING && (Count(Orders(), "8:0") >= 3 || Timer() - start > 10.0)) {
        DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK);
      }
    });
    driver.start(5);
    Click(pPA, PANEL_BTNRun);
    EXPECT_EQ(Status(), "Data-Transfer Stopped!");
    EXPECT_GE(Count(Orders(), "8:0"), 3) << Orders();
  }

  EvaluationRecord frozen_{};
  std::uint64_t passes0_ = 0;
  std::string orders_;
};

TEST_P(LiveFaultTest, TheLoopCopesAndTheSensorComesBack) {
  EXPECT_TRUE(RunLoopIntoTheFault()) << "stopped by the deadline: the loop hung";
  ASSERT_FALSE(SensorLineBusy());
  if (!simKilled()) {
    orders_ = Orders();
    Sim("fault clear");
  }
  ExpectEndTexts();
  if (loop() == Loop::Trigger) {
    // In trigger mode what was clicked runs as the recording ends.
    const double start = Timer();
    while (!WaitingOperations().empty() && Timer() - start < 10.0) ProcessSystemEvents();
    if (!simKilled()) orders_ = Orders();
  }
  ExpectLastGoodRecord();
  const bool waiting = ExpectClicksOnceOrWaiting();

  // A reply that comes after its timeout, with nothing asking since, has come
  // before CONNECT asks for the echo.
  if (row().fault == Fault::Late && overPty() &&
      (loop() == Loop::Run || loop() == Loop::VideoSpectrum || loop() == Loop::Polled)) {
    const double start = Timer();
    while (GetInQLen(rs232port) < 8 && Timer() - start < 5.0) ProcessSystemEvents();
  }
  Reconnect();
  if (HasFatalFailure()) return;
  if (waiting) {
    EXPECT_NE(Log().find(std::string("Not carried out: ") + kWaiting), std::string::npos) << Log();
    EXPECT_EQ(WaitingOperations(), "");
  }
  ExpectRunWorks();
  EXPECT_EQ(Count(Orders(), transferOrder(0)) + Count(Orders(), "6:0"), 0) << "nothing sent twice";

  QTimer::singleShot(0, [] { DeliverEvent(pPA, 0, EVENT_CLOSE); });
  EXPECT_EQ(RunUserInterface(), 0);
}

std::vector<Fault> AllFaults() {
  std::vector<Fault> faults;
  for (const FaultRow& row : kFaults) faults.push_back(row.fault);
  return faults;
}

INSTANTIATE_TEST_SUITE_P(Table, LiveFaultTest,
                         testing::Combine(testing::Values(Loop::Run, Loop::VideoRecord,
                                                          Loop::VideoSpectrum, Loop::Polled,
                                                          Loop::Trigger),
                                          testing::Values(Transport::Tcp, Transport::Pty),
                                          testing::ValuesIn(AllFaults())),
                         [](const testing::TestParamInfo<Param>& info) {
                           return std::string(LoopName(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) == Transport::Tcp ? "_Tcp_" : "_Pty_") +
                                  RowOf(std::get<2>(info.param)).name;
                         });

}  // namespace
