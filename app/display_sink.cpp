// What the window shows of a record and of a video pass, by the graph page
// that is open.

#include "app/display_sink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/status_line.h"
#include "app/window_cloud.h"
#include "graphs/record_display.h"
#include "graphs/teach_vector_plots.h"
#include "graphs/video_spectrum_plots.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "ui/utility.h"

namespace {

// The status line alternates with every record (every pass of VIDEO), so the
// operator sees them come.
constexpr std::array<std::string_view, 2> kTextRecordOk = {
    "Transmission successful  ---> Line Ok!",
    "Transmission successful <---  Line Ok!",
};

constexpr int kPage2D = 3;
constexpr double kSpectrumFixedMax = 1024.0;

enum class Draw { Video, Spectrum, View2D, View3D };

// One drawing step of a graph page during VIDEO: which plot, on which graph,
// and the y axis it gets from its auto-scale switch (0 = none: the plot
// scales itself).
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

// The shortest time between two drawings. A drawing and the repaint it
// brings cost about half a millisecond of the processor, several times a
// record's exchange: RUN's records are drawn four times a second (at a
// sensor answering every 10 ms, drawing each record cost 0.02 to 0.035
// processor seconds a second), VIDEO's passes ten times; the loops ask at the
// sensor's pace meanwhile. The recorder's samples are drawn as they come: its
// lamp goes out by their pauses.
constexpr double kRecordPeriod = 0.25;
constexpr double kPassPeriod = 0.1;

int ActiveGraphPage() {
  int page = 0;
  GetActiveTabPage(pPA, PANEL_TABgraph, &page);
  return page;
}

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

void DrawVideoPage(int page) {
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

}  // namespace

bool DisplaySink::Due(double period) {
  const double now = Timer();
  if (drawnAt_ >= 0.0 && now >= drawnAt_ && now - drawnAt_ < period) return false;
  drawnAt_ = now;
  return true;
}

void DisplaySink::DrawRecord(RecordLoop loop, bool arrow) {
  waiting_ = Waiting::Nothing;
  const int page = ActiveGraphPage();
  switch (loop) {
    case RecordLoop::Run:
      if (arrow) {
        ShowStatusLine(kTextRecordOk[static_cast<std::size_t>(arrow_)]);
        arrow_ = 1 - arrow_;
      }
      if (page == kPage2D) PlotGRAPH2D(raw.freq, raw.area, raw.ampl, raw.vlen, raw.expt);
      PlotVIDEOBarGraph(page);
      DrawWindowCloud(true);
      break;
    case RecordLoop::Polled:
    case RecordLoop::Trigger:
      PlotVIDEOBarGraph(page);
      DrawWindowCloud(false);
      break;
    case RecordLoop::Video:
      // Drawn with its pass.
      break;
  }
}

void DisplaySink::DrawPass(bool arrow) {
  waiting_ = Waiting::Nothing;
  if (arrow) {
    ShowStatusLine(kTextRecordOk[static_cast<std::size_t>(arrow_)]);
    arrow_ = 1 - arrow_;
  }
  const int page = ActiveGraphPage();
  DrawVideoPage(page);
  PlotVIDEOBarGraph(page);
  DrawWindowCloud(false);
}

void DisplaySink::OnRecord(const RecordEvent& event) {
  raw = event.record;
  switch (event.loop) {
    case RecordLoop::Video:
      return;
    case RecordLoop::Polled:
    case RecordLoop::Trigger:
      DrawRecord(event.loop, true);
      return;
    case RecordLoop::Run:
      break;
  }
  if (Due(kRecordPeriod)) {
    DrawRecord(event.loop, true);
    return;
  }
  waiting_ = Waiting::Record;
  waitingLoop_ = event.loop;
  // A sensor that answers slowly, or not at all, must not leave the last
  // record undrawn until its next one.
  if (!lateDrawPosted_) {
    lateDrawPosted_ = true;
    const double left = kRecordPeriod - (Timer() - drawnAt_);
    PostDelayedCall(DrawLate, this, static_cast<int>(std::ceil(std::max(left, 0.0) * 1000.0)));
  }
}

void DisplaySink::DrawLate(void* data) {
  auto* sink = static_cast<DisplaySink*>(data);
  sink->lateDrawPosted_ = false;
  if (sink->waiting_ != Waiting::Record) return;
  sink->drawnAt_ = Timer();
  sink->DrawRecord(sink->waitingLoop_, true);
}

void DisplaySink::OnLoopState(RecordLoop, LoopState state) {
  switch (state) {
    case LoopState::Started:
      arrow_ = 0;
      drawnAt_ = -1.0;
      waiting_ = Waiting::Nothing;
      break;
    case LoopState::Stopped:
      DrawWaiting();
      DrawWindowCloud(true);
      break;
    case LoopState::LineLost:
      // The pass that failed may have overwritten the video signal or the
      // spectrum of the pass that waits: that pass is drawn from its copy.
      if (waiting_ == Waiting::Pass) {
        adbuf = waitingVideo_;
        spectrumSI = waitingSpectrum_;
      }
      DrawWaiting();
      DrawWindowCloud(true);
      break;
  }
}

void DisplaySink::ShowVideoPass() {
  if (Due(kPassPeriod)) {
    DrawPass(true);
  } else {
    waiting_ = Waiting::Pass;
    waitingVideo_ = adbuf;
    waitingSpectrum_ = spectrumSI;
  }
}

void DisplaySink::DrawWaiting() {
  switch (waiting_) {
    case Waiting::Nothing:
      break;
    case Waiting::Record:
      DrawRecord(waitingLoop_, false);
      break;
    case Waiting::Pass:
      DrawPass(false);
      break;
  }
}

DisplaySink& WindowDisplay() {
  static DisplaySink display;
  return display;
}

RecordPath& WindowRecords() {
  static RecordPath path = [] {
    RecordPath p;
    // The cloud first: the display draws it with the record.
    p.Add(WindowCloudSink());
    p.Add(WindowDisplay());
    return p;
  }();
  return path;
}
