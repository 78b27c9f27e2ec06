// The proposal and the overlapping rows drawn over the teach-vector views.

#include "graphs/teach_overlays.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "graphs/graph_setup.h"
#include "ui/panel_handles.h"
#include "ui/userint.h"

namespace {

// Points around an ellipse, and of them drawn and left out in turn when dashed.
constexpr int kEllipsePoints = 96;
constexpr int kDashPoints = 3;
constexpr int kGapPoints = 2;
// Pieces of each side of a box; dashed, every other one is left out.
constexpr int kBoxPieces = 24;

struct Drawn {
  int panel;
  int graph;
  int handle;
};

struct Overlay {
  bool dashed = false;
  int colour = 0;
  std::int16_t mode = 0;
  std::vector<TeachRow> rows;
  std::vector<Drawn> drawn;
};

Overlay proposal{true, kProposalColour, 0, {}, {}};
Overlay overlaps{false, kOverlapColour, 0, {}, {}};
bool hooked = false;

int PanelOf(TeachView view) {
  return view == TeachView::View3D ? pGraph3D : pGraph2D;
}

void Draw(Overlay& o, int onlyPanel, std::vector<Drawn>& touched) {
  for (const TeachRow& row : o.rows) {
    for (const RowShape& s : RowShapesOf(o.mode, row)) {
      if (onlyPanel != 0 && s.panel != onlyPanel) continue;
      const Outline line = OutlineOf(s.ellipse, s.x1, s.y1, s.x2, s.y2, o.dashed);
      const int handle =
          PlotXY(s.panel, s.graph, line.x, line.y, o.colour, PlotStyle::Line, kOverlayThickness);
      if (handle <= 0) continue;
      o.drawn.push_back({s.panel, s.graph, handle});
      touched.push_back({s.panel, s.graph, handle});
    }
  }
}

void Refresh(const std::vector<Drawn>& touched) {
  for (std::size_t i = 0; i < touched.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) {
      seen = touched[j].panel == touched[i].panel && touched[j].graph == touched[i].graph;
    }
    if (!seen) RefreshGraph(touched[i].panel, touched[i].graph);
  }
}

// A view redrawn from scratch took its plots with it: what lay over it is
// drawn again, and refreshed by the set-up itself.
void Redrawn(TeachView view) {
  const int panel = PanelOf(view);
  std::vector<Drawn> touched;
  for (Overlay* o : {&overlaps, &proposal}) {
    std::erase_if(o->drawn, [panel](const Drawn& d) { return d.panel == panel; });
    Draw(*o, panel, touched);
  }
}

void Replace(Overlay& o, std::int16_t mode, std::vector<TeachRow> rows) {
  if (!hooked) {
    AddViewRedrawnFunction(Redrawn);
    hooked = true;
  }
  // The same shapes stand drawn already (a redrawn view got them again).
  if (mode == o.mode && rows == o.rows) return;
  std::vector<Drawn> touched = o.drawn;
  for (const Drawn& d : o.drawn) DeleteGraphPlot(d.panel, d.graph, d.handle, Redraw::Delayed);
  o.drawn.clear();
  o.mode = mode;
  o.rows = std::move(rows);
  Draw(o, 0, touched);
  Refresh(touched);
}

void Add(Outline& o, double x, double y) {
  o.x.push_back(x);
  o.y.push_back(y);
}

void Gap(Outline& o) {
  Add(o, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

Outline OutlineOf(bool ellipse, double x1, double y1, double x2, double y2, bool dashed) {
  Outline o;
  if (ellipse) {
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double rx = std::abs(x2 - x1) / 2.0;
    const double ry = std::abs(y2 - y1) / 2.0;
    for (int i = 0; i <= kEllipsePoints; ++i) {
      if (dashed && i % (kDashPoints + kGapPoints) >= kDashPoints) {
        // The point closing a dash is drawn; the rest of the gap is not.
        if (i % (kDashPoints + kGapPoints) == kDashPoints) Gap(o);
        continue;
      }
      const double a = 2.0 * std::numbers::pi * i / kEllipsePoints;
      Add(o, cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return o;
  }
  const double corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (int side = 0; side < 4; ++side) {
    const double* from = corners[side];
    const double* to = corners[side + 1];
    for (int p = 0; p < kBoxPieces; ++p) {
      if (dashed && p % 2 == 1) continue;
      const double t0 = static_cast<double>(p) / kBoxPieces;
      const double t1 = static_cast<double>(p + 1) / kBoxPieces;
      Add(o, from[0] + (to[0] - from[0]) * t0, from[1] + (to[1] - from[1]) * t0);
      Add(o, from[0] + (to[0] - from[0]) * t1, from[1] + (to[1] - from[1]) * t1);
      if (dashed) Gap(o);
    }
  }
  return o;
}

void ShowProposalShape(std::int16_t mode, const std::optional<TeachRow>& row) {
  std::vector<TeachRow> rows;
  if (row) rows.push_back(*row);
  Replace(proposal, mode, std::move(rows));
}

void ShowOverlapShapes(std::int16_t mode, const std::vector<TeachRow>& rows) {
  Replace(overlaps, mode, rows);
}
