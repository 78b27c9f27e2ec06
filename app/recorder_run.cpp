// The recording loop: polled or trigger-mode samples handed to the window's
// records, the recorder file among their sinks while it runs.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "app/display_sink.h"
#include "app/enabling.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/recorder.h"
#include "app/recorder_run.h"
#include "app/status_line.h"
#include "files/record_file.h"
#include "files/record_file_sink.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "sensor/record_sink.h"
#include "sensor/recording.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kStateColour = 0x0066FF;
constexpr int kErrorColour = 0xFF0000;
// A lamp lit by a triggered record goes out when no record has come for this long.
constexpr double kLampHold = 0.1;
constexpr std::size_t kStatusMax = 71;

constexpr std::string_view kStateBusy = "DATA-RECORDER: RS-232-BUSY ...";
constexpr std::string_view kStateWaiting = "WAITING FOR EXT.-TRIGGER ...";
constexpr std::string_view kStateAppend = "APPEND TO DATA-FILE...";

bool recording = false;

// The page's state line; written only when it changes, since the loop
// passes about once a millisecond.
class RecState {
 public:
  void Show(std::string_view text) {
    if (text == shown_) return;
    shown_ = text;
    SetCtrlVal(pRec, REC_TEXTrecState, text);
  }
  void Final(std::string_view text, int colour) {
    SetCtrlAttribute(pRec, REC_TEXTrecState, Attr::TextColor, colour);
    SetCtrlAttribute(pRec, REC_TEXTrecState, Attr::TextBold, 0);
    Show(text);
  }

 private:
  std::string_view shown_;
};

// Marks the recording as running for its whole scope, whatever way it ends.
class ActiveScope {
 public:
  ActiveScope() { recording = true; }
  ~ActiveScope() { recording = false; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;
};

void LampOff() {
  int lit = 0;
  GetCtrlVal(pPA, PANEL_LEDout1, lit);
  if (lit != 0) SetCtrlVal(pPA, PANEL_LEDout1, 0);
}

std::string WriteErrorText(int error) {
  std::string text = "Data-Recorder error - file not written: ";
  text += std::strerror(-error);
  if (text.size() > kStatusMax) text.resize(kStatusMax);
  return text;
}

void Begin(RecState& state) {
  DimmRecorderButtons(1);
  for (const int control :
       {REC_STRINGrecDate, REC_STRINGrecTime, REC_NUMsampleCount, REC_NUMrecDays, REC_NUMrecHours,
        REC_NUMrecMinutes, REC_NUMrecSeconds}) {
    SetCtrlAttribute(pRec, control, Attr::Dimmed, 0);
  }
  SetCtrlVal(pRec, REC_STRINGrecDate, DateStr());
  SetCtrlVal(pRec, REC_STRINGrecTime, TimeStr());
  SetCtrlVal(pRec, REC_NUMsampleCount, 0);
  state.Final("", kStateColour);
}

// How the recording ended, on the page and on the status line.
void End(RecState& state, int writeError) {
  DimmRecorderButtons(0);
  SetCtrlVal(pPA, PANEL_LEDout1, 0);
  if (writeError != 0) {
    state.Final("DATA-REC. ERROR - FILE NOT WRITTEN!", kErrorColour);
    ShowStatusLine(WriteErrorText(writeError));
  } else if (stop_flag == LOOP_RECORDED) {
    state.Final("DATA-RECORDER COMPLETED!", kStateColour);
    ShowStatusLine("Data-Recorder completed successfully!");
  } else if (stop_flag == LOOP_FAILED) {
    state.Final("DATA-REC. ERROR - TIMEOUT!", kErrorColour);
    ShowStatusLine("Data-Recorder error - rs232 timeout!");
  } else {
    state.Final("DATA-RECORDER STOPPED!", kErrorColour);
    ShowStatusLine("Data-Recorder stopped!");
  }
  stop_flag = LOOP_IDLE;
}

}  // namespace

bool RecordingActive() {
  return recording;
}

void RecordSamples() {
  // Nothing else starts on the line until the recording has ended.
  const LineHold hold;
  const ActiveScope active;
  int error = 0;
  if (GetFileInfo(rec_fname, nullptr) == 1) {
    if (ConfirmPopup("ATTENTION !", "File already exist - overwrite ?") != 1) return;
    // Appending to the old samples would mix two recordings.
    error = RemoveRecordFile(rec_fname);
  }
  RecState state;
  Begin(state);
  int mode = 0;
  double increment = 0.0;
  int limit = 0;
  GetCtrlVal(pRec, REC_DROPrs232mode, mode);
  GetCtrlVal(pRec, REC_NUMinctime, increment);
  GetCtrlVal(pRec, REC_NUMsample, limit);
  if (error == 0) error = writeFileHeader(static_cast<std::uint16_t>(mode));
  RecordFile file;
  if (error == 0) error = file.Open(rec_fname);

  const double t0 = Timer();
  int count = 0;
  int shownSeconds = -1;
  RecordPath& records = WindowRecords();
  RecordFileSink written(file);
  const SinkScope writing(records, written);
  // The loop's kind by the mode at the start; each pass goes by the mode then.
  LoopSwitch loop(records,
                  pset0.RS_232_Mode == RECORD_TRIGGER ? RecordLoop::Trigger : RecordLoop::Polled);
  LoopFault fault;
  Sampler sampler(increment);
  // Records the sensor sent before the start belong to no recording.
  sampler.Start();
  stop_flag = error == 0 ? LOOP_RUNNING : LOOP_IDLE;
  if (stop_flag == LOOP_RUNNING) loop.Start();
  while (stop_flag == LOOP_RUNNING) {
    bool taken = false;
    // The sensor sends by itself as set 0 says, whichever set is shown.
    const std::uint16_t recMode = pset0.RS_232_Mode;
    if (recMode == RECORD_POLLED && sampler.PollDue()) state.Show(kStateBusy);
    if (recMode == RECORD_TRIGGER) state.Show(kStateWaiting);
    const auto sample = sampler.Next(recMode);
    if (!sample) {
      fault = {sample.failure, sample.text, 1, 1};
      records.Fault(fault);
      // A wait given up for the window's close ends it as STOP would.
      if (exit_flag == 1) {
        stop_flag = LOOP_IDLE;
        break;
      }
      ShowStatusLine(comtype == COMTYPE_RS232 ? "Timeout RS232-Line!"
                                              : "Timeout TCP-Server-error!");
      stop_flag = LOOP_FAILED;
      // As after RUN or VIDEO: what was clicked for between two samples
      // does not follow a failed exchange at once.
      ReportWaitingAfterFailure();
      break;
    }
    if (sample.value) {
      records.Record(*sample.value,
                     recMode == RECORD_TRIGGER ? RecordLoop::Trigger : RecordLoop::Polled);
      taken = true;
    }
    if (recMode == RECORD_TRIGGER && sampler.SecondsSinceLast() >= kLampHold) LampOff();
    if (taken) {
      state.Show(kStateAppend);
      error = written.Error();
      if (error != 0) break;
      ++count;
      SetCtrlVal(pRec, REC_NUMsampleCount, count);
      ShowStatusLine("Data-Recorder active!   Sample: " + std::to_string(count));
      // Between two polled samples the line is the loop's to lend; in trigger
      // mode the sensor talks by itself, and what was clicked waits for the
      // recording's end.
      if (recMode == RECORD_POLLED) ServeBetweenFrames();
    }
    const int elapsed = static_cast<int>(std::trunc(Timer() - t0));
    if (elapsed != shownSeconds) {
      shownSeconds = elapsed;
      CalcRecTime(elapsed);
    }
    if (RecordingComplete(count, limit)) stop_flag = LOOP_RECORDED;
    // Between samples the loop sleeps until an event comes (a click, the
    // sensor's bytes in trigger mode) or the next thing it must do: the next
    // polled sample, the lamp going out, the shown time's next second. A
    // polled sample due at once needs no wait: its exchange lets pending
    // events run while it waits for the reply.
    // A record just taken may have others behind it in the stream: look again
    // at once.
    if (stop_flag == LOOP_RUNNING && !(taken && recMode == RECORD_TRIGGER)) {
      const double now = Timer();
      double wait = std::ceil(now - t0) - (now - t0);
      if (recMode == RECORD_POLLED) wait = std::min(wait, sampler.SecondsUntilDue());
      const double sinceLast = sampler.SecondsSinceLast();
      if (recMode == RECORD_TRIGGER && sinceLast < kLampHold) {
        wait = std::min(wait, kLampHold - sinceLast);
      }
      if (wait > 0.0) WaitForSystemEvents(wait);
    }
  }
  loop.Stop(stop_flag == LOOP_FAILED ? LoopState::LineLost : LoopState::Stopped);
  const int closed = file.Close();
  if (error == 0) error = closed;
  End(state, error);
}
