#pragma once
// What the teach assistant draws over the tolerance shapes of the views: a
// proposed row, in long white dashes, and the rows whose shapes overlap,
// outlined in short red dashes (the row's own colour shows between them). Both are drawn again
// whenever a view is redrawn from scratch, so they stay over the shapes until they are taken away.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/teach_table.h"

inline constexpr int kProposalColour = 0xFFFFFF;
inline constexpr int kOverlapColour = 0xFF3030;
inline constexpr int kOverlayThickness = 2;  // of the proposal
// The overlaps' dashes lie on the row's own line, so that it shows between them.
inline constexpr int kOverlapThickness = 1;

// The proposed row under a calculation mode; nullopt takes it away.
void ShowProposalShape(std::int16_t mode, const std::optional<TeachRow>& row);
// The rows of the overlapping pairs under a calculation mode; none takes them away.
void ShowOverlapShapes(std::int16_t mode, const std::vector<TeachRow>& rows);

// The outline of a shape between two corners as a line in dashes: `on`
// pieces drawn, then `off` pieces left out (a NaN between two dashes), in
// the order PlotXY takes it; off 0 draws it whole. An ellipse has 96 pieces,
// each side of a box 24.
struct Dashes {
  int on = 1;
  int off = 0;
};
struct Outline {
  std::vector<double> x;
  std::vector<double> y;
};
Outline OutlineOf(bool ellipse, double x1, double y1, double x2, double y2, Dashes dashes);
