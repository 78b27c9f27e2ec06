// The cloud of records drawn on the teach-vector views.

#include "graphs/cloud_plot.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "graphs/teach_vector_graphs.h"
#include "model/captions.h"
#include "ui/attributes.h"
#include "ui/graph.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The exposure strip's x axis runs from 1 to 100 (the set-up draws the
// exposure window across it).
constexpr double kStripFrom = 1.0;
constexpr double kStripTo = 100.0;

constexpr std::int16_t kFirst3DMode = 9;
constexpr std::int16_t kLast3DMode = 13;

// Both exposure quantities read the one stored exposure feature; they differ only in the unit
// CloudValue gives them.
Feature FeatureOf(Quantity q) {
  switch (q) {
    case Quantity::Freq:
      return Feature::Freq;
    case Quantity::Ampl:
      return Feature::Ampl;
    case Quantity::Area:
      return Feature::Area;
    case Quantity::Vlen:
      return Feature::Vlen;
    case Quantity::Expt2D:
    case Quantity::Expt3D:
      break;
  }
  return Feature::Expt;
}

bool Carries(const RecordCloud& cloud, Quantity q) {
  return Has(cloud.Kinds().features, FeatureOf(q));
}

// The indices of the cloud in drawing order: by fade step, then by colour,
// then by age.
std::vector<std::size_t> DrawingOrder(const RecordCloud& cloud) {
  const std::size_t n = cloud.Size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The comparison never looks at the indices, so the sort must be stable: equal opacity and
  // colour keep the iota order, which is oldest first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::uint8_t oa = CloudOpacity(a, n);
    const std::uint8_t ob = CloudOpacity(b, n);
    if (oa != ob) return oa < ob;
    return CloudColorOf(cloud.At(a).sensorRow) < CloudColorOf(cloud.At(b).sensorRow);
  });
  return order;
}

template <typename XOf>
CloudPoints PointsOf(const RecordCloud& cloud, XOf xOf, Quantity y) {
  CloudPoints p;
  const std::size_t n = cloud.Size();
  p.x.reserve(n);
  p.y.reserve(n);
  p.colors.reserve(n);
  p.opacities.reserve(n);
  // The index passed to xOf is the record's place in the cloud, its age, not its place in the
  // drawing order; the strip depends on that. The four vectors stay parallel, one entry per
  // record.
  for (const std::size_t i : DrawingOrder(cloud)) {
    const EvidenceRecord& r = cloud.At(i);
    p.x.push_back(xOf(i, r));
    p.y.push_back(CloudValue(r, y));
    p.colors.push_back(CloudColorOf(r.sensorRow));
    p.opacities.push_back(CloudOpacity(i, n));
  }
  return p;
}

// A graph the cloud may be drawn on, and the plot it has there.
struct CloudGraph {
  // Points at the global panel handle rather than copying it, so a panel loaded again is seen at
  // the next use.
  const int* panel;
  int graph;
  Quantity x;
  Quantity y;
  bool strip;
  bool view3D;
  // 0 while the cloud has no plot here.
  int handle = 0;
  int panelDrawn = 0;  // a handle of a panel loaded since means nothing
};

std::vector<CloudGraph> MakeGraphs() {
  std::vector<CloudGraph> graphs;
  for (const GraphPair& g : k2DGraphs)
    graphs.push_back({&pGraph2D, g.graph, g.x, g.y, false, false});
  graphs.push_back(
      {&pGraph2D, GRAPH2D_GRAPH2Dexpt, Quantity::Expt2D, Quantity::Expt2D, true, false});
  for (const GraphPair& g : k3DGraphs)
    graphs.push_back({&pGraph3D, g.graph, g.x, g.y, false, true});
  return graphs;
}

// One list for the whole run, because the plot handles in it must survive from one drawing to the
// next.
std::vector<CloudGraph>& Graphs() {
  static std::vector<CloudGraph> graphs = MakeGraphs();
  return graphs;
}

// What the last DrawCloud was given, to tell whether anything changed. The cloud is not owned:
// RestoreCloudPlots follows the pointer, so the cloud must live until ClearCloudPlots or a
// DrawCloud with another one.
struct Drawn {
  const RecordCloud* cloud = nullptr;
  std::uint64_t added = 0;
  std::size_t size = 0;
  std::int16_t mode = -1;
};
Drawn drawn;

bool PageShown(int page) {
  int visible = 0;
  return pPA > 0 && GetTabPageAttribute(pPA, PANEL_TABgraph, page, Attr::Visible, visible) >= 0 &&
         visible != 0;
}

// The view the window shows: the operator may have chosen a mode on the
// parameter page that the set does not hold yet, and the page of its view
// is the one shown.
bool View3D(std::int16_t calcMode) {
  const bool shows2D = PageShown(TABGRAPH_PAGE_GRAPH2D);
  const bool shows3D = PageShown(TABGRAPH_PAGE_GRAPH3D);
  if (shows2D != shows3D) return shows3D;
  return calcMode >= kFirst3DMode && calcMode <= kLast3DMode;
}

// Asks the graph before deleting, since the set-up may have deleted all its plots and left this
// handle stale. With a panel loaded since, the handle is only forgotten.
void TakeOff(CloudGraph& g) {
  if (g.handle <= 0 || g.panelDrawn != *g.panel) {
    g.handle = 0;
    return;
  }
  bool held = false;
  if (GraphHasPlot(*g.panel, g.graph, g.handle, &held) >= 0 && held) {
    DeleteGraphPlot(*g.panel, g.graph, g.handle, Redraw::Delayed);
    RefreshGraph(*g.panel, g.graph);
  }
  g.handle = 0;
}

// Also true for a graph never drawn on, so one that has just become visible gets its cloud without
// new records.
bool Lost(const CloudGraph& g) {
  if (g.handle <= 0 || g.panelDrawn != *g.panel) return true;
  bool held = false;
  return GraphHasPlot(*g.panel, g.graph, g.handle, &held) < 0 || !held;
}

bool Shown(const CloudGraph& g) {
  if (*g.panel <= 0) return false;
  int visible = 0;
  GetCtrlAttribute(*g.panel, g.graph, Attr::Visible, visible);
  return visible != 0;
}

void Draw(CloudGraph& g, const RecordCloud& cloud) {
  // The old plot goes first even when nothing follows, so a cloud that became empty disappears.
  TakeOff(g);
  if (!Carries(cloud, g.x) || !Carries(cloud, g.y) || cloud.Empty()) return;
  const CloudPoints p = g.strip ? CloudStripPointsOf(cloud) : CloudPointsOf(cloud, g.x, g.y);
  const int handle = PlotPointSet(*g.panel, g.graph, p.x, p.y, p.colors, p.opacities);
  // A failed plot leaves 0, which Lost reports, so the next DrawCloud tries again.
  g.handle = handle > 0 ? handle : 0;
  g.panelDrawn = *g.panel;
  RefreshGraph(*g.panel, g.graph);
}

}  // namespace

// A stored exposure of 250 gives 2.5 on the 2D strip and stays 250 on the 3D axes; a stored
// frequency of 123 gives 12.3.
double CloudValue(const EvidenceRecord& record, Quantity q) {
  const double v = record.features[static_cast<std::size_t>(FeatureOf(q))];
  switch (q) {
    case Quantity::Freq:
      return v / 10.0;
    case Quantity::Expt2D:
      // Tens of microseconds to milliseconds.
      return v / 100.0;
    case Quantity::Ampl:
    case Quantity::Area:
    case Quantity::Vlen:
    case Quantity::Expt3D:
      break;
  }
  return v;
}

int CloudColorOf(std::uint16_t sensorRow) {
  return sensorRow < colArr.size() ? colArr[sensorRow] : kCloudNoRowColor;
}

std::uint8_t CloudOpacity(std::size_t i, std::size_t n) {
  // The newest record is solid whatever the size. With n = 4 the steps alone would give it step 3
  // * 8 / 4 = 6 and opacity 40 + 215 * 6 / 7 = 224.
  if (n == 0 || i + 1 >= n) return 255;
  // Integer division groups the ages: for i = 4 of n = 16 the step is 2 and the opacity 40 + 430 /
  // 7 = 101.
  const std::size_t step = i * kCloudFadeSteps / n;
  return static_cast<std::uint8_t>(kCloudOldestOpacity +
                                   (255 - kCloudOldestOpacity) * step / (kCloudFadeSteps - 1));
}

CloudPoints CloudPointsOf(const RecordCloud& cloud, Quantity x, Quantity y) {
  if (!Carries(cloud, x) || !Carries(cloud, y)) return {};
  return PointsOf(
      cloud, [x](std::size_t, const EvidenceRecord& r) { return CloudValue(r, x); }, y);
}

CloudPoints CloudStripPointsOf(const RecordCloud& cloud) {
  if (!Carries(cloud, Quantity::Expt2D)) return {};
  const std::size_t n = cloud.Size();
  // Spreads n records over both ends of the strip: 100 records lie 1 apart. A single record has no
  // spacing, and the guard avoids dividing by zero; it goes to the middle, 50.5.
  const double step = n > 1 ? (kStripTo - kStripFrom) / static_cast<double>(n - 1) : 0.0;
  return PointsOf(
      cloud,
      [&](std::size_t i, const EvidenceRecord&) {
        return n > 1 ? kStripFrom + step * static_cast<double>(i) : (kStripFrom + kStripTo) / 2;
      },
      Quantity::Expt2D);
}

void DrawCloud(const RecordCloud& cloud, std::int16_t calcMode, bool force) {
  const bool view3D = View3D(calcMode);
  // Both the count of records added and the size are compared, along with the cloud's address and
  // the mode; a difference in one of them is enough to redraw.
  const bool fresh = force || drawn.cloud != &cloud || drawn.added != cloud.Added() ||
                     drawn.size != cloud.Size() || drawn.mode != calcMode;
  for (CloudGraph& g : Graphs()) {
    if (g.view3D != view3D || !Shown(g)) {
      TakeOff(g);
      continue;
    }
    // An empty cloud leaves no plot and so looks lost at every call; the test for it avoids
    // pointless redrawing.
    if (fresh || (Lost(g) && !cloud.Empty())) Draw(g, cloud);
  }
  drawn = {&cloud, cloud.Added(), cloud.Size(), calcMode};
}

void ClearCloudPlots() {
  for (CloudGraph& g : Graphs()) TakeOff(g);
  // Forgetting the cloud also keeps RestoreCloudPlots from bringing it back.
  drawn = {};
}

void RestoreCloudPlots(std::int16_t calcMode) {
  if (drawn.cloud != nullptr) DrawCloud(*drawn.cloud, calcMode, true);
}
