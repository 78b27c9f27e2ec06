// The recorder page: its buttons, the duration display and the file header.

#include "app/recorder.h"

#include <cmath>
#include <string>

#include "app/enabling.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/recorder_run.h"
#include "app/status_line.h"
#include "files/record_file.h"
#include "link/line_state.h"
#include "sensor/recording.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Beyond these the expected duration is not worth showing.
constexpr int kLongestCount = 32000;
constexpr double kLongestIncrement = 3600.0;

constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

void Record(int, int) {
  RecordSamples();
}

// The expected duration of a recording as the page is set now.
int ExpectedSeconds() {
  double count = 0.0;
  double increment = 0.0;
  GetCtrlVal(pRec, REC_NUMsample, count);
  GetCtrlVal(pRec, REC_NUMinctime, increment);
  return static_cast<int>(std::trunc(count * increment));
}

}  // namespace

int writeFileHeader(std::uint16_t mode) {
  double increment = 0.0;
  std::uint16_t count = 0;
  GetCtrlVal(pRec, REC_NUMinctime, increment);
  GetCtrlVal(pRec, REC_NUMsample, count);
  // Trigger mode: up to 32000 samples, no increment.
  const RecordingHeader header = RecordingHeaderOf(mode, increment, count);
  std::string date;
  std::string time;
  GetCtrlVal(pRec, REC_STRINGrecDate, date);
  GetCtrlVal(pRec, REC_STRINGrecTime, time);
  return AppendToRecordFile(rec_fname, RecordFileHeader(date, time, header.increment,
                                                        header.samples, RECORD_SLOPE_VALUE));
}

void CalcRecTime(int seconds) {
  const int days = seconds / kSecondsPerDay;
  SetCtrlVal(pRec, REC_NUMrecDays, days);
  seconds -= kSecondsPerDay * days;
  const int hours = seconds / kSecondsPerHour;
  SetCtrlVal(pRec, REC_NUMrecHours, hours);
  seconds -= kSecondsPerHour * hours;
  const int minutes = seconds / kSecondsPerMinute;
  SetCtrlVal(pRec, REC_NUMrecMinutes, minutes);
  SetCtrlVal(pRec, REC_NUMrecSeconds, seconds - kSecondsPerMinute * minutes);
}

int CC_CBTNStartRecord(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // A recording beside a running loop would be a second loop on the line.
  if (stop_flag != LOOP_RUNNING) RunOnFreeLine(Record, 0, 0, Repeat::OneLoop);
  return 0;
}

int CC_PICBTNStopRecord(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  StopLoops();
  DimmRecorderButtons(0);
  return 0;
}

int CC_PICBTNrecfile(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // The file of a running recording is open: removing it would lose its samples.
  if (RecordingActive()) return 0;
  std::string path;
  const int chosen = FileSelectPopup(proj_dir, "RECORD.DAT", "*.dat",
                                     "K-VEX-Series Recorder-File:", FileSelectMode::Save, path,
                                     FileSelectOptions{.restrictExtension = true});
  if (chosen == VAL_NO_FILE_SELECTED) return 0;
  if (chosen == VAL_EXISTING_FILE_SELECTED) {
    // Refused: the page and the recording keep the file they had.
    if (ConfirmPopup("ATTENTION!", "Output-File already exist! - Overwrite ?") != 1) return 0;
    if (RemoveRecordFile(path) != 0) {
      ShowStatusLine("Data-Recorder error - the file cannot be overwritten!");
      return 0;
    }
  }
  rec_fname = path;
  ResetTextBox(pRec, REC_TEXTBOXrecFile, rec_fname);
  return 0;
}

int CC_NUMsample(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  double count = 0.0;
  GetCtrlVal(pRec, REC_NUMsample, count);
  if (count < kLongestCount) CalcRecTime(ExpectedSeconds());
  return 0;
}

int CC_NUMinctime(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  double increment = 0.0;
  GetCtrlVal(pRec, REC_NUMinctime, increment);
  if (increment < kLongestIncrement) CalcRecTime(ExpectedSeconds());
  return 0;
}

int CC_DROPrs232mode(int, int, int, void*, int, int) {
  // The mode is a word of the parameter set: SEND takes it from here.
  return 0;
}
