#pragma once
// Which teach-vector view and which of its graphs a calculation mode shows.

#include <cstdint>

// Modes 9..13: the 3D page, visible and active, with the mode's three graphs
// (GRAPH3DVlenAmpl moved onto the place holder its mode gives it) and the
// others hidden. Modes 4..8: the 2D page with the mode's graph. Any other
// mode: the 2D page, its graphs left as the 2D set-up made them.
void ShowHideGraph(std::uint16_t calcMode);
