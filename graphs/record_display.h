#pragma once
// The record display: one evaluation record on the main panel's indicators
// and lamps, the teach table coloured by the vector hit, the five result
// values, the live values of the dynamic working modes, and, on the 2D view,
// the live point.

// page: the active page of TABgraph; 3 (the 2D view) also moves the live point.
void PlotVIDEOBarGraph(int page);
