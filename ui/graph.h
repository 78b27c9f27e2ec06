#pragma once
// Graph controls: plots with handles, numbered cursors, axis scaling.
// Graphs are addressed like every control, by (panel, control number): a
// missing panel gives UIE_BAD_PANEL, a control that is no graph UIE_BAD_CONTROL.
// Colours are 0xRRGGBB or VAL_TRANSPARENT; others give UIE_BAD_VALUE.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PlotStyle { Line, VerticalBar, Dots, Scatter };

// Plots the values against their index (0, 1, 2 ...). Returns a plot handle > 0
// or a negative UIE_ error. Handles rise with every plot and are not reused.
// NaN and infinite values are left out (a line has a gap there); x and y of
// different lengths give UIE_BAD_VALUE.
int PlotY(int panel, int control, std::span<const double> y, int color,
          PlotStyle style = PlotStyle::Line, int thickness = 1);
int PlotXY(int panel, int control, std::span<const double> x, std::span<const double> y, int color,
           PlotStyle style = PlotStyle::Line, int thickness = 1);
// An axis-aligned rectangle between two corners, with frame and fill colour
// (VAL_TRANSPARENT fill: frame only).
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2,
                  int frameColor, int fillColor);
// The full ellipse inscribed in the box between two corners.
int PlotArc(int panel, int control, double x1, double y1, double x2, double y2, int frameColor,
            int fillColor);
int PlotPoint(int panel, int control, double x, double y, int color);
// A set of round marks in one plot, each with its own colour (0xRRGGBB) and
// opacity (0 clear .. 255 solid), drawn in the order given, so a later mark
// lies over an earlier one: a cloud of thousands of points costs one plot.
// The four spans are of one length (else UIE_BAD_VALUE); a point with a value
// that is not finite is left out.
int PlotPointSet(int panel, int control, std::span<const double> x, std::span<const double> y,
                 std::span<const int> colors, std::span<const std::uint8_t> opacities);

constexpr int VAL_ALL_PLOTS = -1;
enum class Redraw { Delayed, Immediate };
// Deletes one plot, or all with VAL_ALL_PLOTS; a handle the graph does not hold
// gives UIE_BAD_VALUE. Delayed leaves the repaint to the next change.
int DeleteGraphPlot(int panel, int control, int plotHandle, Redraw redraw = Redraw::Immediate);
// Whether the graph holds a plot of that handle (a set-up that cleared the
// graph took its plots away); UIE_ errors as for every graph call.
int GraphHasPlot(int panel, int control, int plotHandle, bool* held);
// Redraws now (needed when the graph's RefreshGraph attribute is 0).
int RefreshGraph(int panel, int control);
// Number of plots on the graph.
int GetNumGraphPlots(int panel, int control, int* count);

// Cursors count from 1 up to the graph's NumCursors attribute (UIE_BAD_INDEX
// outside); positions are in axis units and are kept as given, even outside
// the axis range (the cursor is then not in view).
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);

enum class Axis { X, Y };
enum class AxisScaling { Manual, AutoScale };
// Manual: min and max in either order (a zero-width range is widened, a
// non-finite end gives UIE_BAD_VALUE). AutoScale: the range of all plots'
// data, widened to round steps; min and max are ignored, and a graph without
// data keeps the range it had.
int SetAxisScalingMode(int panel, int control, Axis axis, AxisScaling mode, double min, double max);
// The mode and the range in effect (for AutoScale: for the current plots).
int GetAxisScalingMode(int panel, int control, Axis axis, AxisScaling* mode, double* min,
                       double* max);

// What a graph shows, read back: its plots in drawing order (with automatic
// redraw off, those of the last refresh). A series keeps its x values (empty:
// against the index) and y values as plotted, non-finite ones included; a
// rectangle, ellipse or point its corners as given; a point set its points
// with their colours and opacities.
enum class PlotShape { Series, Rectangle, Ellipse, Point, PointSet };
struct GraphPlotData {
  int handle = 0;
  PlotShape shape = PlotShape::Series;
  PlotStyle style = PlotStyle::Line;
  int color = 0;
  int fillColor = 0;
  int thickness = 1;
  std::vector<double> x;
  std::vector<double> y;
  std::vector<int> colors;
  std::vector<std::uint8_t> opacities;
};
int GetGraphPlots(int panel, int control, std::vector<GraphPlotData>& plots);

// The graph as it is drawn now, at its size on screen, as the bytes of a PNG file.
int GetGraphPicture(int panel, int control, std::string& png);
