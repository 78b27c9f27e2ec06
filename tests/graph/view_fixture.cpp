/*
 * Loads the program's panels anew for each graph test and reads back what their graphs show. SetUp
 * registers the callbacks, loads the panels, then resets model, scales and the shared record;
 * TearDown discards the window and zeroes both handles. Most read-back helpers turn a failing call
 * into a test failure and still return a value.
 */
#include "view_fixture.h"

#include "app/main_window.h"
#include "app/program_callbacks.h"
#include "graphs/scale_ranges.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void ViewTest::SetUp() {
  RegisterProgramCallbacks();
  pPA = LoadPanel(0, "VELMAR-ScopeV20.uir", PANEL);
  ASSERT_GT(pPA, 0);
  pPO = LoadPanel(pPA, "VELMAR-ScopeV20.uir", PANELpopup);
  ASSERT_GT(pPO, 0);
  FetchTabPages();
  InitParameterModel();
  InitGraphScales();
  raw = EvaluationRecord{};
  raw.hitVector = NO_VECTOR_MATCHED;
}

void ViewTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when there may be no window to discard.
  if (pPA > 0) DiscardPanel(pPA);
  pPA = pPO = 0;
}

std::vector<GraphPlotData> ViewTest::Plots(int panel, int graph) {
  std::vector<GraphPlotData> plots;
  EXPECT_EQ(GetGraphPlots(panel, graph, plots), 0) << "graph " << graph;
  return plots;
}

std::pair<double, double> ViewTest::Cursor(int panel, int graph, int cursor) {
  // A value no graph here uses, so a failed read cannot pass for a cursor position.
  double x = -999.0;
  double y = -999.0;
  EXPECT_EQ(GetGraphCursor(panel, graph, cursor, &x, &y), 0) << "graph " << graph;
  return {x, y};
}

std::pair<double, double> ViewTest::AxisRangeOf(int panel, int graph, Axis axis) {
  AxisScaling mode = AxisScaling::Manual;
  double lo = 0.0;
  double hi = 0.0;
  EXPECT_EQ(GetAxisScalingMode(panel, graph, axis, &mode, &lo, &hi), 0) << "graph " << graph;
  return {lo, hi};
}

AxisScaling ViewTest::AxisModeOf(int panel, int graph, Axis axis) {
  AxisScaling mode = AxisScaling::Manual;
  double lo = 0.0;
  double hi = 0.0;
  GetAxisScalingMode(panel, graph, axis, &mode, &lo, &hi);
  return mode;
}

bool ViewTest::Visible(int panel, int graph) {
  int visible = -1;
  EXPECT_EQ(GetCtrlAttribute(panel, graph, Attr::Visible, visible), 0);
  return visible == 1;
}

TeachTable ViewTest::Table(std::initializer_list<TeachRow> rows) {
  TeachTable t{};
  std::size_t i = 0;
  // The index is not checked, so the list must not be longer than the table.
  for (const TeachRow& r : rows) t[i++] = r;
  ppset->Max_Vector_No = static_cast<std::uint16_t>(rows.size());
  return t;
}
