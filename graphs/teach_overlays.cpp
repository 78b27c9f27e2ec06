// The proposal and the overlapping rows drawn over the teach-vector views.

#include "graphs/teach_overlays.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "graphs/graph_setup.h"
#include "ui/panel_handles.h"
#include "ui/userint.h"

namespace {

// Pieces of an ellipse, and of each side of a box.
constexpr int kEllipsePieces = 96;
constexpr int kBoxPieces = 24;
constexpr Dashes kProposalDashes = {3, 2};
constexpr Dashes kOverlapDashes = {1, 1};

struct Drawn {
  int panel;
  int graph;
  int handle;
};

struct Overlay {
  Dashes dashes{};
  int colour = 0;
  int thickness = 1;
  std::int16_t mode = 0;
  std::vector<TeachRow> rows;
  std::vector<Drawn> drawn;
};

Overlay proposal{kProposalDashes, kProposalColour, kOverlayThickness, 0, {}, {}};
Overlay overlaps{kOverlapDashes, kOverlapColour, kOverlapThickness, 0, {}, {}};
bool hooked = false;

int PanelOf(TeachView view) {
  return view == TeachView::View3D ? pGraph3D : pGraph2D;
}

void Draw(Overlay& o, int onlyPanel, std::vector<Drawn>& touched) {
  for (const TeachRow& row : o.rows) {
    for (const RowShape& s : RowShapesOf(o.mode, row)) {
      if (onlyPanel != 0 && s.panel != onlyPanel) continue;
      const Outline line = OutlineOf(s.ellipse, s.x1, s.y1, s.x2, s.y2, o.dashes);
      const int handle =
          PlotXY(s.panel, s.graph, line.x, line.y, o.colour, PlotStyle::Line, o.thickness);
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

// Adds the pieces of a closed line through `points` (the last one is the
// first again) that the dashes draw.
template <typename Point>
void AddDashed(Outline& o, int pieces, Dashes dashes, Point point) {
  bool drawing = false;
  for (int p = 0; p < pieces; ++p) {
    const bool drawn = dashes.off <= 0 || p % (dashes.on + dashes.off) < dashes.on;
    if (!drawn) {
      drawing = false;
      continue;
    }
    if (!drawing) {
      if (!o.x.empty()) {
        o.x.push_back(std::numeric_limits<double>::quiet_NaN());
        o.y.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      const auto [x, y] = point(p);
      o.x.push_back(x);
      o.y.push_back(y);
      drawing = true;
    }
    const auto [x, y] = point(p + 1);
    o.x.push_back(x);
    o.y.push_back(y);
  }
}

}  // namespace

Outline OutlineOf(bool ellipse, double x1, double y1, double x2, double y2, Dashes dashes) {
  Outline o;
  if (ellipse) {
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double rx = std::abs(x2 - x1) / 2.0;
    const double ry = std::abs(y2 - y1) / 2.0;
    AddDashed(o, kEllipsePieces, dashes, [&](int p) {
      const double a = 2.0 * std::numbers::pi * p / kEllipsePieces;
      return std::pair{cx + rx * std::cos(a), cy + ry * std::sin(a)};
    });
    return o;
  }
  // Around the box, side by side, so that a dash may turn a corner.
  const double corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  AddDashed(o, 4 * kBoxPieces, dashes, [&](int p) {
    const int side = std::min(p / kBoxPieces, 3);
    const double t = static_cast<double>(p - side * kBoxPieces) / kBoxPieces;
    const double* from = corners[side];
    const double* to = corners[side + 1];
    return std::pair{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t};
  });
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
