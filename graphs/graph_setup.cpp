#include "graphs/graph_setup.h"

// The views are not drawn yet: the calls stand where the program needs them,
// and the drawing arrives behind them.
void Init2DGraph(std::int16_t, const TeachTable&) {}
void Init3DGraph(std::int16_t, const TeachTable&) {}
void PlotGRAPH2D(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {}
