// The recorder page against the simulated sensor over TCP: polled samples
// byte for byte, the sample limits, STOP, a sensor that stops answering,
// files that cannot be written, the file button and the duration display.

#include <sys/resource.h>
#include <sys/stat.h>

#include <QTimer>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "app/measurement.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "recorder/recorder_expect.h"
#include "support/panel_fixture.h"

namespace {

// Recorder tests against a frozen scan: as records then differ only in their counter, whole files
// can be compared byte for byte. SetUp leaves polled mode selected and a file name in the test's
// folder that does not exist yet.
class RecorderPageTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Sim("surface freeze"), "OK");
    // The frozen scan's record; the recording's records differ only in the counter.
    ASSERT_EQ(GetRAW(0), 1);
    // Taking this record uses up counter 0 and puts one "8:0" in the simulator's log, so
    // recordings start at counter 1 and the log checks below count one request more than the
    // samples.
    frozen_ = raw;
    rec_fname = tempDir_ + "/RECORD.DAT";
    pset0.RS_232_Mode = 0;
    SetCtrlVal(pRec, REC_DROPrs232mode, 0);
  }

  static void Page(double increment, int samples) {
    SetCtrlVal(pRec, REC_NUMinctime, increment);
    SetCtrlVal(pRec, REC_NUMsample, samples);
  }
  static std::string RecState() {
    std::string text;
    GetCtrlVal(pRec, REC_TEXTrecState, text);
    return text;
  }
  // Presses START; each check runs every 10 ms while the recording runs.
  static void Record(const std::function<void()>& check = {}) {
    // The timer lives on the stack, which works because the click below returns when the recording
    // is over.
    QTimer timer;
    if (check) {
      QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks may also come while no recording runs, such as during the overwrite question;
        // those are passed over.
        if (stop_flag == LOOP_RUNNING) check();
      });
      timer.start(10);
    }
    Click(pRec, REC_CBTNStartRecord);
  }
  static int Samples() { return CtrlInt(pRec, REC_NUMsampleCount); }

  EvaluationRecord frozen_{};
};

TEST_F(RecorderPageTest, PolledSamplesComeOneIncrementApartAndAreWrittenExactly) {
  Page(0.5, 3);
  std::vector<double> at;
  const double start = Timer();
  Record([&] {
    // Notes the time when a tick sees the count grow. The third sample ends the loop, so no tick
    // sees it, and its time is added after Record returns.
    if (Samples() > static_cast<int>(at.size())) at.push_back(Timer() - start);
  });
  // The recording ends with its third sample.
  at.push_back(Timer() - start);
  // The counter went to 1 with the record taken in SetUp.
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0.5", "3") + ExpectedLines(frozen_, 1, 3));
  ASSERT_EQ(at.size(), 3U);
  for (std::size_t i = 0; i < at.size(); ++i) {
    // The second sample, for example, must come between 0.98 and 1.3 seconds: hardly early, but
    // with room for the 10 ms ticks and the request itself.
    EXPECT_GE(at[i], 0.5 * static_cast<double>(i + 1) - 0.02) << i;
    EXPECT_LT(at[i], 0.5 * static_cast<double>(i + 1) + 0.3) << i;
  }
  EXPECT_EQ(RecState(), "DATA-RECORDER COMPLETED!");
  EXPECT_EQ(StatusLine(), "Data-Recorder completed successfully!");
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(Samples(), 3);
  EXPECT_EQ(CtrlDimmed(pRec, REC_CBTNStartRecord), 0);
  EXPECT_EQ(CtrlDimmed(pPA, PANEL_BTNVideo), 0);
  // One request from SetUp and one for each of the three samples, with no other traffic.
  EXPECT_EQ(SimLog(), "8:0 8:0 8:0 8:0");
}

TEST_F(RecorderPageTest, LimitZeroWritesTheHeaderOnlyAndTheModeIsSetZeros) {
  // Set 1 is shown and asks for trigger mode; set 0's polled mode counts.
  paraSet = 1;
  pset1.RS_232_Mode = 1;
  Page(0.25, 0);
  Record();
  // No sample was asked for either: the next recording still begins with counter 1.
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0.25", "0"));
  EXPECT_EQ(RecState(), "DATA-RECORDER COMPLETED!");
  Page(0.0, 2);
  // The first recording left its file behind, so START asks before it writes again.
  Answer(1);  // overwrite
  Record();
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0", "2") + ExpectedLines(frozen_, 1, 2));
}

TEST_F(RecorderPageTest, ALimitAbove32000StopsAt32000) {
  Page(0.0, 40000);
  Record();
  const std::string file = FileBytes(rec_fname);
  // With an increment of zero the samples follow without a wait, which keeps so long a recording
  // short.
  EXPECT_EQ(SampleLines(file), 32000);
  // Compares the tail of the file. The first counter is 1, so a 32000th line with counter 32000
  // means that no record was skipped or taken twice.
  EXPECT_EQ(file.substr(file.size() - ExpectedLine(frozen_, 32000).size()),
            ExpectedLine(frozen_, 32000));
  EXPECT_EQ(StatusLine(), "Data-Recorder completed successfully!");
}

TEST_F(RecorderPageTest, StopEndsTheRecordingAndNoSecondLoopStarts) {
  Page(0.05, 1000);
  bool pressed = false;
  Record([&] {
    // Acts once, from the third sample on. The flag is set before the clicks, so a tick during
    // them cannot press again.
    if (pressed || Samples() < 3) return;
    pressed = true;
    // RUN pressed meanwhile must not start a loop beside the recording.
    Click(pPA, PANEL_BTNRun);
    Click(pRec, REC_PICBTNStopRecord);
  });
  const std::string file = FileBytes(rec_fname);
  // How many samples fit in before STOP takes effect varies, so the expected text is built from
  // the lines found. The counters still have to run from 1 without a gap.
  const int lines = SampleLines(file);
  EXPECT_GE(lines, 3);
  EXPECT_EQ(file, ExpectedHeader("0.05", "1000") + ExpectedLines(frozen_, 1, lines));
  EXPECT_EQ(RecState(), "DATA-RECORDER STOPPED!");
  EXPECT_EQ(StatusLine(), "Data-Recorder stopped!");
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_FALSE(SensorLineBusy());
  // Only the recording's requests reached the sensor.
  std::string others = SimLog();
  std::erase(others, ' ');
  // Takes out each polled request; a log of "8:0 2:0 8:0" would leave "2:0" and fail.
  for (auto at = others.find("8:0"); at != std::string::npos; at = others.find("8:0"))
    others.erase(at, 3);
  EXPECT_EQ(others, "");
}

TEST_F(RecorderPageTest, ASensorThatStopsAnsweringEndsWithTheTimeoutTexts) {
  Page(0.1, 1000);
  bool armed = false;
  Record([&] {
    if (armed || Samples() < 2) return;
    armed = true;
    // From here on the simulator leaves order 8 unanswered, so the next poll runs into the
    // timeout.
    EXPECT_EQ(Sim("fault drop order 8 always").substr(0, 2), "OK");
  });
  const std::string file = FileBytes(rec_fname);
  const int lines = SampleLines(file);
  // At least two, as another sample may come in before the fault is set. What was recorded up to
  // the timeout stays in the file.
  EXPECT_GE(lines, 2);
  EXPECT_EQ(file, ExpectedHeader("0.1", "1000") + ExpectedLines(frozen_, 1, lines));
  EXPECT_EQ(RecState(), "DATA-REC. ERROR - TIMEOUT!");
  EXPECT_EQ(StatusLine(), "Data-Recorder error - rs232 timeout!");
  EXPECT_EQ(stop_flag, LOOP_IDLE);
}

TEST_F(RecorderPageTest, AFileThatCannotBeWrittenStopsTheRecordingWithItsError) {
  struct Case {
    const char* name;
    std::string path;
    const char* error;
  };
  // The two fail at different points: /dev/full can be opened but refuses what is written, while a
  // folder cannot be opened for writing at all.
  const std::vector<Case> cases = {
      // A device is written to as chosen, never removed for the overwrite.
      {"full device", "/dev/full", "No space left on device"},
      {"folder", tempDir_, "Is a directory"},
  };
  Page(0.0, 5);
  for (const Case& c : cases) {
    rec_fname = c.path;
    Answer(1);  // "overwrite" what exists
    Record();
    EXPECT_EQ(RecState(), "DATA-REC. ERROR - FILE NOT WRITTEN!") << c.name;
    EXPECT_EQ(StatusLine(), std::string("Data-Recorder error - file not written: ") + c.error)
        << c.name;
    EXPECT_EQ(Samples(), 0) << c.name;
    EXPECT_EQ(stop_flag, LOOP_IDLE) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  // Still a character device, so answering "overwrite" did not replace it with a plain file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(tempDir_));
  // Nothing was sent: the recording never started.
  EXPECT_EQ(SimLog(), "8:0");
}

TEST_F(RecorderPageTest, AWriteThatFailsMidwayKeepsTheWholeLinesWritten) {
  Page(0.0, 10);
  // Date and time have fixed widths.
  SetCtrlVal(pRec, REC_STRINGrecDate, "01-01-2000");
  SetCtrlVal(pRec, REC_STRINGrecTime, "00:00:00");
  const std::string header = ExpectedHeader("0", "10");
  const std::string line = ExpectedLine(frozen_, 1);
  // The file may grow by the header, two lines and half of the third.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a file grows past the limit; ignored, the write
  // fails with "File too large" instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  // With lines of 20 bytes this allows the header plus 50: two whole lines and 10 bytes of the
  // third, which must not remain in the file. Only the soft limit is lowered, so it can be raised
  // again.
  limit.rlim_cur = header.size() + 2 * line.size() + line.size() / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  Record();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and signal handling hold for the whole process, so both go back before any check can end
  // the test.
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0", "10") + ExpectedLines(frozen_, 1, 2));
  // The sample whose line failed is not counted.
  EXPECT_EQ(Samples(), 2);
  EXPECT_EQ(RecState(), "DATA-REC. ERROR - FILE NOT WRITTEN!");
  EXPECT_EQ(StatusLine(), "Data-Recorder error - file not written: File too large");
}

TEST_F(RecorderPageTest, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo) {
  std::ofstream(rec_fname) << "old samples";
  Page(0.0, 1);
  Answer(0);
  Record();
  EXPECT_EQ(FileBytes(rec_fname), "old samples");
  // Only the request from SetUp: after a refusal the sensor is not asked for anything.
  EXPECT_EQ(SimLog(), "8:0");
  ASSERT_EQ(dialogs().size(), 1U);
  EXPECT_EQ(dialogs()[0].title, "ATTENTION !");
  EXPECT_EQ(dialogs()[0].text, "File already exist - overwrite ?");
  Answer(1);
  Record();
  // The counter is still 1, as the refused start took no record.
  EXPECT_EQ(FileBytes(rec_fname), ExpectedHeader("0", "1") + ExpectedLine(frozen_, 1));
}

TEST_F(RecorderPageTest, TheFileButtonSetsTheFileTheOperatorConfirms) {
  const std::string before = rec_fname;
  const std::string existing = tempDir_ + "/old.dat";
  const std::string fresh = tempDir_ + "/new.dat";
  std::ofstream(existing) << "kept";
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;  // file dialog, then the confirmation
    std::string fname;
    bool existingKept;
  };
  // The order matters, since the cases share rec_fname and the folder. The confirmed overwrite
  // comes last because it removes the old file, which the cases before it need in place.
  const std::vector<Case> cases = {
      {"cancelled", {{VAL_NO_FILE_SELECTED, ""}}, before, true},
      {"existing, refused", {{VAL_EXISTING_FILE_SELECTED, existing}, {0, ""}}, before, true},
      {"new", {{VAL_NEW_FILE_SELECTED, fresh}}, fresh, true},
      {"existing, confirmed", {{VAL_EXISTING_FILE_SELECTED, existing}, {1, ""}}, existing, false},
  };
  ResetTextBox(pRec, REC_TEXTBOXrecFile, before);
  for (const Case& c : cases) {
    // The answers are queued before the click, which uses them up as its dialogs open.
    for (const auto& a : c.answers) Answer(a.result, a.value);
    Click(pRec, REC_PICBTNrecfile);
    EXPECT_EQ(rec_fname, c.fname) << c.name;
    std::string shown;
    GetCtrlVal(pRec, REC_TEXTBOXrecFile, shown);
    EXPECT_EQ(shown, c.fname) << c.name;
    EXPECT_EQ(std::filesystem::exists(existing), c.existingKept) << c.name;
  }
  const DialogRequest& d = dialogs().front();
  EXPECT_EQ(d.title, "K-VEX-Series Recorder-File:");
  EXPECT_EQ(d.directory, proj_dir);
  EXPECT_EQ(d.defaultName, "RECORD.DAT");
  EXPECT_EQ(d.filter, "*.dat");
  EXPECT_TRUE(d.options.restrictExtension);
  // Dialog 0 is the cancelled file choice, 1 the file choice of the second case and 2 its
  // confirmation.
  EXPECT_EQ(dialogs()[2].title, "ATTENTION!");
  EXPECT_EQ(dialogs()[2].text, "Output-File already exist! - Overwrite ?");
}

TEST_F(RecorderPageTest, TheDurationShowsWhileTheOperatorEdits) {
  const auto shown = [] {
    return std::array<int, 4>{CtrlInt(pRec, REC_NUMrecDays), CtrlInt(pRec, REC_NUMrecHours),
                              CtrlInt(pRec, REC_NUMrecMinutes), CtrlInt(pRec, REC_NUMrecSeconds)};
  };
  struct Case {
    int count;
    double increment;
    int edited;
    std::array<int, 4> dhms;
  };
  // Count times increment, split into days, hours, minutes and seconds: 100 x 90 s is 9000 s, or 2
  // h 30 min; 3 x 30020.5 s is 90061.5 s, or 1 day, 1 h, 1 min and 1 s with the fraction dropped;
  // 7 x 0.5 s gives 3 s. The last two rows expect those 3 s to stay, so the order of the rows
  // matters.
  for (const Case& c : std::vector<Case>{{100, 90.0, REC_NUMsample, {0, 2, 30, 0}},
                                         {3, 30020.5, REC_NUMsample, {1, 1, 1, 1}},
                                         {7, 0.5, REC_NUMinctime, {0, 0, 0, 3}},
                                         // Too long to be worth showing: left as it was.
                                         {40000, 1.0, REC_NUMsample, {0, 0, 0, 3}},
                                         {2, 3600.0, REC_NUMinctime, {0, 0, 0, 3}}}) {
    Page(c.increment, c.count);
    // The event names the edited control, so the rows cover a change of the count as well as of
    // the increment.
    DeliverEvent(pRec, c.edited, EVENT_VAL_CHANGED);
    EXPECT_EQ(shown(), c.dhms) << c.count << " x " << c.increment;
  }
}

}  // namespace
