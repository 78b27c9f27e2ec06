#pragma once
// Saving what a graph shows: "Save picture…" (PNG of the graph as shown) and
// "Save data…" (the plotted values as CSV) in the context menu of the video,
// spectrum and teach-vector graphs.

#include <string>

// Adds both items to the menus of those graphs; once, after the panels are loaded.
void AddGraphSaveMenus();

// The plotted values of a graph as CSV text with a header line. Line and bar
// plots: one row per point, the x value and the y value of each distinct
// plot (bars and line of a spectrum are one column). Shapes: one row per
// tolerance shape (its vector number from 1, empty for others) and one per
// cursor, each with both corners.
std::string GraphDataCsv(int panel, int graph);

// The menu items' work, asking for the file through the file dialog. 1 when
// written, 0 when cancelled, a negative value when the file could not be written.
int SaveGraphPicture(int panel, int graph);
int SaveGraphData(int panel, int graph);
