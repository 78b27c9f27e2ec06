#pragma once
// A graph control of the size the main window gives its graphs, drawn offscreen.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/graph_control.h"

// Near enough to the colour for antialiased edges not to matter.
inline bool Near(const QColor& a, int rgb, int tolerance = 60) {
  const QColor b((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph_ = std::make_unique<GraphControl>();
    graph_->resize(380, 220);
  }

  GraphControl& g() { return *graph_; }
  QImage render() { return graph_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The colour at a point in axis units, as drawn.
  QColor colorAt(const QImage& image, double x, double y) {
    const QPointF p = graph_->toPixel(x, y);
    return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
  }
  // Whether the colour is drawn at or right beside a point in axis units (lines
  // fall on whole pixels, the mapping on fractions of them).
  bool drawnAt(const QImage& image, double x, double y, int rgb) {
    const QPointF p = graph_->toPixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (Near(image.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy),
                 rgb)) {
          return true;
        }
      }
    }
    return false;
  }
  static std::vector<double> Ramp(int n, double from, double step) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = from + i * step;
    return v;
  }

  std::unique_ptr<GraphControl> graph_;
};
