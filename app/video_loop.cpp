// The video loop: three requests per pass, drawing by the active graph page,
// the deferred operations between passes.

#include "app/video_loop.h"

#include <algorithm>
#include <array>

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
#include "graphs/record_display.h"
#include "graphs/teach_vector_plots.h"
#include "graphs/video_spectrum_plots.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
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
constexpr double kSpectrumFixedMax = 1024.0;
constexpr std::array<const char*, 2> kPassTexts = {"Transmission successful  ---> Line Ok!",
                                                   "Transmission successful <---  Line Ok!"};
constexpr const char* kTimeout = "Timeout RS232-Line!";
// The loop ends as STOP would end it, but the operator must learn why.
constexpr const char* kNoAnswer = "Data-Transfer Stopped! The sensor did not answer.";

enum class Draw { Video, Spectrum, View2D, View3D };

// One drawing step of a graph page: which plot, on which graph, and the y
// axis it gets from its auto-scale switch (0 = none: the plot scales itself).
struct PageStep {
  Draw draw;
  const int* panel;
  int graph;
  int autoSwitch;
  double fixedMin;
};

// What each page of TABgraph shows during VIDEO, by page number.
const std::array<std::array<PageStep, 2>, 5> kPages = {{
    {{{Draw::Video, &pVisp, VISP_GRAPHVideoSmall, VISP_SWautoVideoSmall, 0.0},
      {Draw::Spectrum, &pVisp, VISP_GRAPHSpectraSmall, VISP_SWautoSpectraSmall, 0.0}}},
    {{{Draw::Spectrum, &pSpec, SPEC_GRAPHSpectra, SPEC_SWautoSpectra, 0.0}}},
    {{{Draw::Video, &pVideo, VIDEO_GRAPHVideo, VIDEO_SWautoVideo, 1.0}}},
    {{{Draw::View2D, &pGraph2D, 0, 0, 0.0}}},
    {{{Draw::Spectrum, &pGraph3D, GRAPH3D_GRAPH3DSpectra, 0, 0.0},
      {Draw::View3D, &pGraph3D, 0, 0, 0.0}}},
}};

// The y axis of a graph by its auto-scale switch: auto, or fixed from
// fixedMin up to ADCMAX (video) or 1024 (spectrum).
void ScaleByItsSwitch(const PageStep& s) {
  if (s.autoSwitch == 0) return;
  int on = 0;
  GetCtrlVal(*s.panel, s.autoSwitch, on);
  const double max = s.draw == Draw::Video ? static_cast<double>(ADCMAX) : kSpectrumFixedMax;
  SetAxisScalingMode(*s.panel, s.graph, Axis::Y,
                     on == 1 ? AxisScaling::AutoScale : AxisScaling::Manual, s.fixedMin, max);
}

void DrawPage(int page) {
  if (page < 0 || page >= static_cast<int>(kPages.size())) return;
  for (const PageStep& s : kPages[static_cast<std::size_t>(page)]) {
    if (s.panel == nullptr) continue;
    switch (s.draw) {
      case Draw::Video:
        ScaleByItsSwitch(s);
        PlotVIDEO(page, *s.panel, s.graph, adbuf);
        break;
      case Draw::Spectrum:
        ScaleByItsSwitch(s);
        PlotSPECTRA(page, *s.panel, s.graph, spectrumSI);
        break;
      case Draw::View2D:
        PlotGRAPH2D(raw.freq, raw.area, raw.ampl, raw.vlen, raw.expt);
        break;
      case Draw::View3D:
        PlotGRAPH3D(raw.freq, raw.area, raw.ampl, raw.vlen, raw.expt);
        break;
    }
  }
}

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
  std::size_t arrow = 0;
  bool noAnswer = false;
  // How the request that ends the loop failed: the spectrum's, else the
  // first of the pass.
  LineFailure failure = LineFailure::None;
  stop_flag = LOOP_RUNNING;
  StartRecordPublishing();
  for (;;) {
    // A failed record or video request ends the loop after this pass; its
    // text goes to the connection log so it is not lost.
    if (GetRAW(0) == 1) {
      PublishRecord(raw);
    } else {
      noAnswer = true;
      failure = LastExchangeFailure();
      AppendConnLog(szStatus.view());
    }
    if (GetDATA(0) != 1) {
      noAnswer = true;
      if (failure == LineFailure::None) failure = LastExchangeFailure();
      AppendConnLog(szStatus.view());
    }
    if (GetDATA(1) != 1) {
      failure = LastExchangeFailure();
      FailSpectrum();
      LoopEndedOnFailure(LoopKind::Video, failure);
      return;
    }
    std::copy_n(spectra.begin(), SPECTRUM_LINES, spectrumSI.begin());

    ShowStatusLine(kPassTexts[arrow]);
    arrow ^= 1;
    int page = 0;
    GetActiveTabPage(pPA, PANEL_TABgraph, &page);
    DrawPage(page);
    PlotVIDEOBarGraph(page);

    ++videoPasses;
    ServeBetweenFrames();
    if (exit_flag == 1) {
      stop_flag = LOOP_IDLE;
      break;
    }
    ProcessPendingEvents();
    if (stop_flag != LOOP_RUNNING || noAnswer) break;
  }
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
