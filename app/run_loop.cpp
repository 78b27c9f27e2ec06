#include "app/run_loop.h"

#include <string_view>

#include "app/display_sink.h"
#include "app/enabling.h"
#include "app/help_popup.h"
#include "app/operation_queue.h"
#include "app/reconnect.h"
#include "app/record_publishing.h"
#include "app/status_line.h"
#include "app/teach.h"
#include "app/transfer.h"
#include "graphs/graph_setup.h"
#include "graphs/teach_vector_plots.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "sensor/measure.h"
#include "sensor/record_sink.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::uint64_t runRecords = 0;

namespace {

constexpr std::string_view kTextStopped = "Data-Transfer Stopped!";
constexpr std::string_view kTextTimedOut = "Timeout RS232 Line!";

constexpr int kPage2D = 3;
constexpr int kStopHelpDown = 25;
constexpr int kStopHelpGap = 5;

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
  const PublishedLoop published;
  RecordPath& records = WindowRecords();
  LoopSwitch loop(records, RecordLoop::Run);
  loop.Start();
  LoopFault fault;
  for (;;) {
    // A reply shorter than the record fails too: the display keeps the last whole one.
    const auto record = ReadEvaluationRecord();
    if (!record) {
      fault = {record.failure, record.text, 1, 1};
      records.Fault(fault);
      loop.Stop(LoopState::LineLost);
      ShowStatusLine(comtype == COMTYPE_RS232 ? "Timeout RS232-Line!"
                                              : "Timeout TCP-Server-error!");
      stop_flag = LOOP_FAILED;
      ReportWaitingAfterFailure();
      break;
    }
    records.Record(record.value, RecordLoop::Run);
    ++runRecords;
    ServeBetweenFrames();
    loop.Between();
    if (exit_flag == 1) {
      stop_flag = LOOP_IDLE;
      break;
    }
    if (!loop.Running()) StopLoops();
    if (stop_flag != LOOP_RUNNING) break;
  }
  loop.Stop();
  PushSTOP();
  if (fault.failure != LineFailure::None) LoopEndedOnFailure(LoopKind::Run, fault.failure);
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
