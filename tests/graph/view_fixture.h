#pragma once
// The window's graph pages loaded from the user-interface file as the
// program loads them, the parameter model and scale ranges at their start
// values, and read-back helpers for what a graph shows.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/teach_table.h"
#include "ui/graph.h"

class ViewTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::vector<GraphPlotData> Plots(int panel, int graph);
  static std::pair<double, double> Cursor(int panel, int graph, int cursor);
  static std::pair<double, double> AxisRangeOf(int panel, int graph, Axis axis);
  static AxisScaling AxisModeOf(int panel, int graph, Axis axis);
  static bool Visible(int panel, int graph);
  // A table whose first rows are these, the rest zero; Max-Vector-No of the
  // current set becomes the number of rows given.
  static TeachTable Table(std::initializer_list<TeachRow> rows);
};
