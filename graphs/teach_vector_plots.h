#pragma once
// The live evaluation result over the teach vectors' tolerance shapes: a
// cursor cross in every graph of the 2D and 3D views, the axes scaled to the
// teach vectors (or, on the 2D view, to the full ranges), and on the 2D view
// the exposure window of the vector hit.

#include <cstdint>

// The record words FREQ (tenths of a line), AREA, AMPL, VLEN and the
// exposure time (microseconds), in this order. Reads the hit word of raw and
// the switch SWscale2D.
void PlotGRAPH2D(std::uint16_t freq, std::uint16_t area, std::uint16_t ampl, std::uint16_t vlen,
                 std::uint16_t exposure);
// The same five words as doubles; a value that is not a number stands at the
// lower end of its range.
void PlotGRAPH3D(double freq, double area, double ampl, double vlen, double exposure);

// SWscale2D changed: the 2D view's axes follow at once, with the last live
// point held in the new ranges.
void RescaleGraph2D();

// The axis range a graph shows for a scale range: the range itself when it
// has width; one value widened by one unit each way; the quantity's full
// range, from 0 to fullMax, when no teach vector contributed (min above max)
// or an end is not a number.
struct AxisSpan {
  double min;
  double max;
};
AxisSpan ShownAxisRange(double min, double max, double fullMax);

// A live value held in a range: lowered to the maximum, then raised to the
// minimum (so with min above max it stands at the min); not a number: the min.
double HoldInRange(double value, double min, double max);
