// Line and polygon clipping of the graph control.

#include "ui/graph_clip.h"

#include <algorithm>
#include <cmath>

bool ClipSegment(PixelPoint& a, PixelPoint& b, const PixelBox& box) {
  // Cohen-Sutherland. Each cut point is worked out from the less far-off end,
  // so a line from a value of 1e300 still meets the plot edge at the right place.
  enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
  const auto code = [&](PixelPoint p) {
    return (p.x < box.left ? kLeft : 0) | (p.x > box.right ? kRight : 0) |
           (p.y < box.top ? kTop : 0) | (p.y > box.bottom ? kBottom : 0);
  };
  const auto extent = [](PixelPoint p) { return std::max(std::abs(p.x), std::abs(p.y)); };
  for (int pass = 0; pass < 8; ++pass) {
    const int ca = code(a);
    const int cb = code(b);
    if ((ca | cb) == 0) return true;
    if ((ca & cb) != 0) return false;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const PixelPoint s = extent(a) <= extent(b) ? a : b;
    const int c = ca != 0 ? ca : cb;
    PixelPoint cut;
    if ((c & kTop) != 0 || (c & kBottom) != 0) {
      const double y = (c & kTop) != 0 ? box.top : box.bottom;
      cut = {s.x + (y - s.y) / dy * dx, y};
    } else {
      const double x = (c & kLeft) != 0 ? box.left : box.right;
      cut = {x, s.y + (x - s.x) / dx * dy};
    }
    (ca != 0 ? a : b) = cut;
  }
  return code(a) == 0 && code(b) == 0;
}

std::vector<PixelPoint> ClipPolygon(std::span<const PixelPoint> polygon, const PixelBox& box) {
  // Sutherland-Hodgman: the polygon is cut by one box edge after the other.
  std::vector<PixelPoint> out(polygon.begin(), polygon.end());
  std::vector<PixelPoint> in;
  for (int edge = 0; edge < 4 && !out.empty(); ++edge) {
    const auto inside = [&](PixelPoint p) {
      switch (edge) {
        case 0:
          return p.x >= box.left;
        case 1:
          return p.x <= box.right;
        case 2:
          return p.y >= box.top;
        default:
          return p.y <= box.bottom;
      }
    };
    const auto cross = [&](PixelPoint a, PixelPoint b) {
      const double t = edge < 2 ? ((edge == 0 ? box.left : box.right) - a.x) / (b.x - a.x)
                                : ((edge == 2 ? box.top : box.bottom) - a.y) / (b.y - a.y);
      return PixelPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    in.swap(out);
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
      const PixelPoint cur = in[i];
      const PixelPoint prev = in[(i + in.size() - 1) % in.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cross(prev, cur));
      }
    }
  }
  return out;
}
