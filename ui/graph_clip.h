#pragma once
// Clipping arithmetic of the graph control: lines and polygons cut to a box in
// pixels. Plain doubles, so it can be checked without a widget. Coordinates
// must be finite (the graph leaves non-finite values out before), but may lie
// as far out as the axis limit.

#include <span>
#include <vector>

struct PixelPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PixelPoint&) const = default;
};

// Edges included; top is the smaller y, as on the screen.
struct PixelBox {
  double left, top, right, bottom;
};

// Cuts the segment a-b to the box; false when nothing of it is left. A cut
// point lies on the box edge even when the other end is 1e300 pixels away.
bool ClipSegment(PixelPoint& a, PixelPoint& b, const PixelBox& box);

// The part of a polygon inside the box, for shapes too large to hand to the
// painter; empty when none is.
std::vector<PixelPoint> ClipPolygon(std::span<const PixelPoint> polygon, const PixelBox& box);
