// Plotting and painting one frame of the live loop on a graph of the main
// window's size: the spectrum as bars and line, or the video signal as a line.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/graph_control.h"

namespace {

std::vector<double> Signal(int n, int frame) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) {
    v[i] = 500.0 + 400.0 * std::sin((i + frame) * 0.11) + 60.0 * std::sin(i * 1.7);
  }
  return v;
}

// One frame as the plot functions draw it: redraw off, delete, plot, refresh,
// then the paint the refresh asks for.
void PlotFrame(GraphControl& graph, QImage& target, const std::vector<double>& y, bool bars,
               int thick) {
  graph.deletePlot(VAL_ALL_PLOTS, Redraw::Delayed);
  if (bars) graph.plotXY({}, y, VAL_GREEN, PlotStyle::VerticalBar, 1);
  graph.plotXY({}, y, VAL_BLUE, PlotStyle::Line, thick);
  graph.refreshGraph();
  graph.render(&target);
}

void BM_PlotAndPaint(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const bool bars = state.range(1) != 0;
  const int thick = static_cast<int>(state.range(2));
  GraphControl graph;
  graph.resize(380, 220);
  graph.setAttribute(Attr::NumCursors, 11);
  graph.setAttribute(Attr::RefreshGraph, 0);
  graph.setAxisScaling(Axis::X, AxisScaling::Manual, 0, points - 1);
  graph.setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0);
  QImage target(graph.size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<std::vector<double>> frames;
  for (int f = 0; f < 16; ++f) frames.push_back(Signal(points, f * 7));
  std::size_t f = 0;
  for (auto _ : state) {
    PlotFrame(graph, target, frames[f++ % frames.size()], bars, thick);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_PlotAndPaint)
    ->ArgNames({"points", "bars", "width"})
    ->Args({128, 1, 2})
    ->Args({128, 1, 1})
    ->Args({256, 0, 1})
    ->Args({256, 0, 2})
    ->Args({512, 0, 1})
    ->Args({512, 0, 2})
    ->Unit(benchmark::kMicrosecond);

// One pass of the video loop on a graph page the size of the window: a
// spectrum (bars and line) and a video frame, each plotted and painted.
void BM_SpectrumAndVideoFrame(benchmark::State& state) {
  const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  GraphControl spectrum;
  GraphControl video;
  for (GraphControl* g : {&spectrum, &video}) {
    g->resize(size);
    g->setAttribute(Attr::NumCursors, 10);
    g->setAttribute(Attr::RefreshGraph, 0);
    g->setAxisScaling(Axis::Y, AxisScaling::AutoScale, 0, 0);
  }
  spectrum.setAxisScaling(Axis::X, AxisScaling::Manual, 0, 127);
  video.setAxisScaling(Axis::X, AxisScaling::Manual, 1, 256);
  std::vector<double> x(256);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i + 1);
  QImage target(size, QImage::Format_ARGB32_Premultiplied);
  std::vector<std::vector<double>> lines;
  std::vector<std::vector<double>> frames;
  for (int f = 0; f < 16; ++f) {
    lines.push_back(Signal(128, f * 7));
    frames.push_back(Signal(256, f * 5));
  }
  std::size_t f = 0;
  for (auto _ : state) {
    PlotFrame(spectrum, target, lines[f % lines.size()], true, 2);
    video.deletePlot(VAL_ALL_PLOTS, Redraw::Delayed);
    video.plotXY(x, frames[f % frames.size()], VAL_RED, PlotStyle::Line, 2);
    video.refreshGraph();
    video.render(&target);
    benchmark::DoNotOptimize(target.constBits());
    ++f;
  }
}
BENCHMARK(BM_SpectrumAndVideoFrame)
    ->ArgNames({"width", "height"})
    ->Args({820, 548})
    ->Unit(benchmark::kMicrosecond);

// Only the cursors and axes change (the teach-vector views per record).
void BM_CursorMove(benchmark::State& state) {
  GraphControl graph;
  graph.resize(380, 220);
  graph.setAttribute(Attr::NumCursors, 1);
  graph.setAxisScaling(Axis::X, AxisScaling::Manual, 2, 3);
  graph.setAxisScaling(Axis::Y, AxisScaling::Manual, 60, 68);
  for (int i = 0; i < 21; ++i)
    graph.plotArc(2 + i * 0.04, 60, 2.3 + i * 0.04, 64, VAL_RED, VAL_TRANSPARENT);
  QImage target(graph.size(), QImage::Format_ARGB32_Premultiplied);
  double x = 2.0;
  for (auto _ : state) {
    x = x > 3.0 ? 2.0 : x + 0.01;
    graph.setCursor(1, x, 64);
    graph.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
