// The window's cloud, its sink in the record path, its size and its drawing.

#include "app/window_cloud.h"

#include <algorithm>

#include "app/cloud_panel.h"
#include "files/settings_cloud.h"
#include "graphs/cloud_plot.h"
#include "model/parameter_model.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "ui/utility.h"

namespace {

// As RUN's display: four drawings a second at most.
constexpr double kCloudPeriod = 0.25;

// The cloud's sink: a live loop that starts after a recording was opened
// replaces the recording's records with its own; one that ran on meanwhile
// leaves them alone, so live records and recorded ones never mix.
class WindowCloudFeed : public CloudSink {
 public:
  explicit WindowCloudFeed(RecordCloud& cloud) : CloudSink(cloud), cloud_(cloud) {}
  void OnRecord(const RecordEvent& event) override {
    if (!fromRecording_) CloudSink::OnRecord(event);
  }
  void OnLoopState(RecordLoop, LoopState state) override {
    if (state == LoopState::Started && fromRecording_) {
      cloud_.Clear();
      fromRecording_ = false;
    }
  }
  void FilledFromRecording() { fromRecording_ = true; }

 private:
  RecordCloud& cloud_;
  bool fromRecording_ = false;
};

bool shown = false;
double drawnAt = -1.0;

WindowCloudFeed& Feed() {
  static WindowCloudFeed feed(WindowCloud());
  return feed;
}

// The calculation mode the parameter page shows: the set's, or the one the
// operator has just chosen there (its view is the one shown).
std::int16_t CalcMode() {
  if (pPara1 > 0) return CtrlValue<std::int16_t>(pPara1, PARA1_DROPcalcmode);
  return static_cast<std::int16_t>(ppset != nullptr ? ppset->Calc_Mode : 0);
}

void ShowSwitches() {
  if (pGraph2D > 0) SetCtrlVal(pGraph2D, GRAPH2D_SWcloud, shown ? 1 : 0);
  if (pGraph3D > 0) SetCtrlVal(pGraph3D, GRAPH3D_SWcloud, shown ? 1 : 0);
}

void Draw(bool force) {
  drawnAt = Timer();
  DrawCloud(WindowCloud(), CalcMode(), force);
  ShowCloudStatistics(WindowCloud(), CalcMode());
}

}  // namespace

RecordCloud& WindowCloud() {
  static RecordCloud cloud(CloudSizeSetting());
  return cloud;
}

RecordSink& WindowCloudSink() {
  return Feed();
}

void SetWindowCloudSize(std::size_t size) {
  size = std::clamp<std::size_t>(size, 1, kMaxWindowCloudSize);
  CloudSizeSetting() = size;
  WindowCloud().SetCapacity(size);
  ShowCloudSize(size);
  if (shown) Draw(true);
}

std::size_t WindowCloudSize() {
  return WindowCloud().Capacity();
}

bool WindowCloudShown() {
  return shown;
}

void ShowWindowCloud(bool show) {
  shown = show;
  ShowSwitches();
  if (shown) {
    OpenCloudPanel();
    Draw(true);
  } else {
    ClearCloudPlots();
  }
}

void DrawWindowCloud(bool paced) {
  if (!shown) return;
  const double now = Timer();
  if (!paced && drawnAt >= 0.0 && now >= drawnAt && now - drawnAt < kCloudPeriod) return;
  Draw(false);
}

void RedrawWindowCloud() {
  if (shown) Draw(true);
}

void DiscardWindowCloud() {
  ClearCloudPlots();
  shown = false;
  drawnAt = -1.0;
  ShowSwitches();
  WindowCloud().Clear();
  DiscardCloudPanel();
}

void FillWindowCloud(std::span<const EvidenceRecord> records, EvidenceKinds kinds) {
  WindowCloud().Fill(records, kinds);
  Feed().FilledFromRecording();
  if (!shown) {
    ShowWindowCloud(true);
  } else {
    Draw(true);
  }
}

int CC_SWcloud(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, on);
  ShowWindowCloud(on != 0);
  return 0;
}
