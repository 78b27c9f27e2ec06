#include "app/run_loop.h"

#include <array>
#include <string_view>

#include "app/enabling.h"
#include "app/help_popup.h"
#include "app/operation_queue.h"
#include "app/reconnect.h"
#include "app/record_publishing.h"
#include "app/status_line.h"
#include "app/teach.h"
#include "app/transfer.h"
#include "graphs/graph_setup.h"
#include "graphs/record_display.h"
#include "graphs/teach_vector_plots.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "sensor/measure.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::uint64_t runRecords = 0;

namespace {

// The status line alternates with every record, so the operator sees them come.
constexpr std::array<std::string_view, 2> kTextRecordOk = {
    "Transmission successful  ---> Line Ok!",
    "Transmission successful <---  Line Ok!",
};
constexpr std::string_view kTextStopped = "Data-Transfer Stopped!";
constexpr std::string_view kTextTimedOut = "Timeout RS232 Line!";

constexpr int kPage2D = 3;
constexpr int kStopHelpDown = 25;
constexpr int kStopHelpGap = 5;

// One evaluation record into raw; how it failed, if it did. The loop asks for
// it itself: its failure ends the loop with texts and a stop_flag of its own.
// A reply shorter than the record fails too: the display keeps the last whole one.
LineFailure FetchRecord() {
  const auto record = ReadEvaluationRecord();
  if (record) raw = record.value;
  return record.failure;
}

// Buttons back only where there is a line to use them on.
bool LineOpen() {
  return tcp_con > 0 || rs232_con > 0;
}

int ActiveGraphPage() {
  int page = 0;
  GetActiveTabPage(pPA, PANEL_TABgraph, &page);
  return page;
}

void Run(int, int) {
  PushRUN();
}

}  // namespace

void PushRUN() {
  // Nothing else starts on the line until the loop has ended.
  const LineHold hold;
  DimmLoopButtons(1);
  SelectTarget(RAM);
  stop_flag = LOOP_RUNNING;
  StartRecordPublishing();
  std::size_t arrow = 0;
  LineFailure failure = LineFailure::None;
  for (;;) {
    failure = FetchRecord();
    if (failure != LineFailure::None) {
      ShowStatusLine(comtype == COMTYPE_RS232 ? "Timeout RS232-Line!"
                                              : "Timeout TCP-Server-error!");
      stop_flag = LOOP_FAILED;
      ReportWaitingAfterFailure();
      break;
    }
    PublishRecord(raw);
    ShowStatusLine(kTextRecordOk[arrow]);
    arrow = 1 - arrow;
    const int page = ActiveGraphPage();
    if (page == kPage2D) PlotGRAPH2D(raw.freq, raw.area, raw.ampl, raw.vlen, raw.expt);
    PlotVIDEOBarGraph(page);
    ++runRecords;
    ServeBetweenFrames();
    if (exit_flag == 1) {
      stop_flag = LOOP_IDLE;
      break;
    }
    if (stop_flag != LOOP_RUNNING) break;
  }
  PushSTOP();
  if (failure != LineFailure::None) LoopEndedOnFailure(LoopKind::Run, failure);
}

void PushSTOP() {
  // VIDEO and GET come back only where a sensor was identified and the line
  // is still there; a line gone meanwhile locks them as DISCONNECT does.
  DimmLoopButtons(0);
  if (!LineOpen()) DimmConnectionButtons(1);
  ShowStatusLine(stop_flag == LOOP_FAILED ? kTextTimedOut : kTextStopped);
  if (stop_flag == LOOP_RUNNING) stop_flag = LOOP_IDLE;
}

int CC_BTNRun(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) {
    // The live point is drawn over set 0's vectors, whichever set is shown.
    Init2DGraph(static_cast<std::int16_t>(pset0.Calc_Mode), ttable0);
    if (ActiveGraphPage() < kPage2D) SetActiveTabPage(pPA, PANEL_TABgraph, kPage2D);
  } else if (event == EVENT_COMMIT) {
    // A second RUN while the loop runs would be a second loop on the line;
    // one clicked as a loop ends starts after it.
    if (stop_flag != LOOP_RUNNING) RunOnFreeLine(Run, 0, 0, Repeat::OneLoop);
  }
  return 0;
}

int CC_BTNStop(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK:
      // The mouse-down alone ends a running loop after its current record,
      // and the retrying after a lost line.
      StopLoops();
      EndReconnecting();
      break;
    case EVENT_COMMIT:
      StopLoops();
      EndReconnecting();
      PushSTOP();
      DimStopKeptForRetrying();
      break;
    case EVENT_RIGHT_CLICK: {
      int top = 0, left = 0, height = 0, width = 0;
      GetCtrlBoundingRect(panel, control, &top, &left, &height, &width);
      ShowHelpPopup(panel, control, top + kStopHelpDown, left + width + kStopHelpGap);
      break;
    }
    default:
      break;
  }
  return 0;
}

int CC_ButtonReset(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  RunBetweenFrames(ResetOperation(tRow, paraSet));
  return 0;
}
