#pragma once
// Which teach vector each tolerance shape on a graph belongs to, so the
// shapes can be named when a graph's data are saved. Colours repeat after
// fifteen vectors, so the colour alone does not tell.

#include <optional>

void RememberVectorPlot(int panel, int graph, int plotHandle, int row);
void ForgetVectorPlots(int panel, int graph);
// The teach-table row (from 0) of a shape, if the set-up drew it.
std::optional<int> VectorRowOfPlot(int panel, int graph, int plotHandle);
