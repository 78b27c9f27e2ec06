// The video loop: three requests per pass, the pass drawn by the window's
// display, the deferred operations between passes.

#include "app/video_loop.h"

#include <algorithm>
#include <array>

#include "app/display_sink.h"
#include "app/enabling.h"
#include "app/help_popup.h"
#include "app/measurement.h"
#include "app/operation_queue.h"
#include "app/reconnect.h"
#include "app/record_publishing.h"
#include "app/run_loop.h"
#include "app/status_line.h"
#include "app/transfer.h"
#include "graphs/graph_setup.h"
#include "graphs/video_spectrum_plots.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "sensor/measure.h"
#include "sensor/record_sink.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::uint64_t videoPasses = 0;

namespace {

constexpr std::uint16_t kFirst3DCalcMode = 9;
constexpr int kHelpTopOffset = 25;
constexpr int kHelpGap = 5;
constexpr int kFailureColor = 0xFF0000;
constexpr const char* kTimeout = "Timeout RS232-Line!";
// The loop ends as STOP would end it, but the operator must learn why.
constexpr const char* kNoAnswer = "Data-Transfer Stopped! The sensor did not answer.";

// The spectrum request failed: nothing of the pass is drawn, the connection
// page shows the failure in red.
void FailSpectrum() {
  SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, kFailureColor);
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, kFailureColor);
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  AppendConnLog(kTimeout);
  ShowStatusLine(kTimeout);
  stop_flag = LOOP_FAILED;
  ReportWaitingAfterFailure();
  PushSTOP();
}

void Video(int, int) {
  SetCtrlVal(pPA, PANEL_RBTRam, 1);
  target = RAM;
  SetCtrlVal(pPA, PANEL_RBTEeprom, 0);
  SetCtrlVal(pPA, PANEL_RBTFile, 0);
  PushVIDEO();
}

}  // namespace

void PushVIDEO() {
  // The loop holds the line: commands that need it to themselves wait for its end.
  const LineHold hold;
  DimmLoopButtons(1);
  bool noAnswer = false;
  // How the request that ends the loop failed: the spectrum's, else the
  // first of the pass.
  LineFailure failure = LineFailure::None;
  stop_flag = LOOP_RUNNING;
  const PublishedLoop published;
  RecordPath& records = WindowRecords();
  LoopSwitch loop(records, RecordLoop::Video);
  loop.Start();
  LoopFault fault;
  const auto failed = [&records, &fault](LineFailure how) {
    fault.failure = how;
    fault.text = szStatus.view();
    ++fault.faultsInARow;
    ++fault.faultsCounted;
    records.Fault(fault);
  };
  for (;;) {
    // A failed record or video request ends the loop after this pass; its
    // text goes to the connection log so it is not lost.
    const auto record = ReadEvaluationRecord();
    szStatus = record.text;
    if (record) {
      records.Record(record.value, RecordLoop::Video);
    } else {
      noAnswer = true;
      failure = record.failure;
      failed(failure);
      AppendConnLog(szStatus.view());
    }
    if (GetDATA(0) != 1) {
      noAnswer = true;
      if (failure == LineFailure::None) failure = LastExchangeFailure();
      failed(LastExchangeFailure());
      AppendConnLog(szStatus.view());
    }
    if (GetDATA(1) != 1) {
      failure = LastExchangeFailure();
      failed(failure);
      loop.Stop(LoopState::LineLost);
      FailSpectrum();
      LoopEndedOnFailure(LoopKind::Video, failure);
      return;
    }
    std::copy_n(spectra.begin(), SPECTRUM_LINES, spectrumSI.begin());
    WindowDisplay().ShowVideoPass();

    ++videoPasses;
    ServeBetweenFrames();
    loop.Between();
    if (exit_flag == 1) {
      stop_flag = LOOP_IDLE;
      break;
    }
    ProcessPendingEvents();
    if (!loop.Running()) StopLoops();
    if (stop_flag != LOOP_RUNNING || noAnswer) break;
  }
  loop.Stop(noAnswer ? LoopState::LineLost : LoopState::Stopped);
  PushSTOP();
  if (noAnswer) {
    ShowStatusLine(kNoAnswer);
    LoopEndedOnFailure(LoopKind::Video, failure);
  }
}

int CC_BTNVideo(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK: {
      const auto mode = static_cast<std::int16_t>(ppset->Calc_Mode);
      if (ppset->Calc_Mode >= kFirst3DCalcMode) {
        Init3DGraph(mode, *pttable);
      } else {
        Init2DGraph(mode, *pttable);
      }
      const VideoXRange x = VideoXAxisRange();
      SetAxisScalingMode(pVideo, VIDEO_GRAPHVideo, Axis::Y, AxisScaling::AutoScale, 0.0, 0.0);
      SetAxisScalingMode(pVideo, VIDEO_GRAPHVideo, Axis::X, AxisScaling::Manual, x.min, x.max);
      xARRAY = &xArray;
      break;
    }
    case EVENT_COMMIT:
      // The button is dimmed while a loop runs; a second loop must never
      // share the line with the first: one clicked as a loop ends (STOP
      // while its last exchange waits) starts after it.
      if (stop_flag == LOOP_RUNNING) break;
      RunOnFreeLine(Video, 0, 0, Repeat::OneLoop);
      break;
    case EVENT_RIGHT_CLICK: {
      int top = 0, left = 0, height = 0, width = 0;
      GetCtrlBoundingRect(panel, control, &top, &left, &height, &width);
      ShowHelpPopup(panel, control, top + kHelpTopOffset, left + width + kHelpGap);
      break;
    }
    default:
      break;
  }
  return 0;
}
