/*
 * Turns a calculation mode into what the graph tab shows. The mode picks a row of a constant
 * table, which names the page to bring up, the graphs to leave visible on it and, for some modes,
 * a place holder that one shared 3D graph is moved onto. A mode without a row only brings up the
 * 2D page. Nothing is kept between calls except what the controls themselves hold.
 */
#include "app/graph_pages.h"

#include <algorithm>
#include <array>
#include <optional>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// ShowOnly touches just the graphs in this list and the next, so a graph named in a table row but
// absent here would be neither shown nor hidden.
constexpr std::array<int, 5> k2DGraphs = {
    GRAPH2D_GRAPH2DVlenArea, GRAPH2D_GRAPH2DVlenAmpl, GRAPH2D_GRAPH2DFreqVlen,
    GRAPH2D_GRAPH2DFreqArea, GRAPH2D_GRAPH2DFreqAmpl,
};
constexpr std::array<int, 9> k3DGraphs = {
    GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DFreqArea, GRAPH3D_GRAPH3DVlenAmpl,
    GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAreaExpt, GRAPH3D_GRAPH3DAmplExpt,
    GRAPH3D_GRAPH3DAreaAmpl, GRAPH3D_GRAPH3DFreqVlen, GRAPH3D_GRAPH3DFreqAmpl,
};

// One row of the table: the page a mode shows, the graphs shown on it (0
// ends the list), and the place holder GRAPH3DVlenAmpl moves onto (0: stays).
struct ModeView {
  int page;
  std::array<int, 3> graphs;
  int vlenAmplPlace;
};

constexpr int kFirstTableMode = 4;
// Rows are found by position and must stay in mode order without gaps: mode 11 gives index 11 - 4
// = 7, the row with VlenAmpl, VlenExpt and AmplExpt.
constexpr std::array<ModeView, 10> kModeViews = {{
    {TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqAmpl}, 0},  // 4
    {TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqArea}, 0},  // 5
    {TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqVlen}, 0},  // 6
    {TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DVlenAmpl}, 0},  // 7
    {TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DVlenArea}, 0},  // 8
    {TABGRAPH_PAGE_GRAPH3D,
     {GRAPH3D_GRAPH3DFreqArea, GRAPH3D_GRAPH3DFreqAmpl, GRAPH3D_GRAPH3DAreaAmpl},
     0},  // 9
    {TABGRAPH_PAGE_GRAPH3D,
     {GRAPH3D_GRAPH3DFreqVlen, GRAPH3D_GRAPH3DFreqAmpl, GRAPH3D_GRAPH3DVlenAmpl},
     GRAPH3D_DECOplaceA},  // 10
    {TABGRAPH_PAGE_GRAPH3D,
     {GRAPH3D_GRAPH3DVlenAmpl, GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAmplExpt},
     GRAPH3D_DECOplaceC},  // 11
    {TABGRAPH_PAGE_GRAPH3D,
     {GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAreaExpt},
     0},  // 12
    {TABGRAPH_PAGE_GRAPH3D,
     {GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DVlenAmpl, GRAPH3D_GRAPH3DAreaAmpl},
     GRAPH3D_DECOplaceB},  // 13
}};

std::optional<ModeView> ViewOf(std::uint16_t calcMode) {
  // Lets modes 4 to 13 through; 3 and 14 give no view. The subtraction below relies on the lower
  // bound.
  if (calcMode < kFirstTableMode || calcMode >= kFirstTableMode + kModeViews.size()) {
    return std::nullopt;
  }
  return kModeViews[calcMode - kFirstTableMode];
}

void ShowPage(int page) {
  const int other = page == TABGRAPH_PAGE_GRAPH3D ? TABGRAPH_PAGE_GRAPH2D : TABGRAPH_PAGE_GRAPH3D;
  SetTabPageAttribute(pPA, PANEL_TABgraph, page, Attr::Visible, 1);
  SetTabPageAttribute(pPA, PANEL_TABgraph, other, Attr::Visible, 0);
  SetActiveTabPage(pPA, PANEL_TABgraph, page);
}

template <std::size_t N>
void ShowOnly(int panel, const std::array<int, N>& graphs, const std::array<int, 3>& shown) {
  for (const int g : graphs) {
    const bool visible = std::find(shown.begin(), shown.end(), g) != shown.end();
    SetCtrlAttribute(panel, g, Attr::Visible, visible ? 1 : 0);
  }
}

void MoveVlenAmplOnto(int placeHolder) {
  int top = 0, left = 0, height = 0, width = 0;
  // If the rectangle cannot be read, the graph keeps its former place and size.
  if (GetCtrlBoundingRect(pGraph3D, placeHolder, &top, &left, &height, &width) < 0) return;
  SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DVlenAmpl, Attr::Left, left);
  SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DVlenAmpl, Attr::Top, top);
  SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DVlenAmpl, Attr::Height, height);
  SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DVlenAmpl, Attr::Width, width);
}

}  // namespace

void ShowHideGraph(std::uint16_t calcMode) {
  const std::optional<ModeView> view = ViewOf(calcMode);
  if (!view) {
    ShowPage(TABGRAPH_PAGE_GRAPH2D);
    return;
  }
  ShowPage(view->page);
  if (view->page == TABGRAPH_PAGE_GRAPH2D) {
    ShowOnly(pGraph2D, k2DGraphs, view->graphs);
  } else {
    ShowOnly(pGraph3D, k3DGraphs, view->graphs);
  }
  // Modes 10, 11 and 13 show this graph in different slots, so it is placed anew for each of them;
  // the other modes leave it where it last was.
  if (view->vlenAmplPlace != 0) MoveVlenAmplOnto(view->vlenAmplPlace);
}
