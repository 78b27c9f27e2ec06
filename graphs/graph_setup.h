#pragma once
// Set-up of the teach-vector views: the tolerance shapes of the taught
// vectors and the value ranges they cover, which the live plots scale by.

#include <cstdint>
#include <vector>

#include "model/teach_table.h"

// The 2D view (calculation modes 0 to 8) and the 3D view (modes 9 to 13) of
// the vectors in table, redrawn from scratch. Rows 0 up to "Max-Vector-No"
// of the current set are drawn, whichever table is passed.
void Init2DGraph(std::int16_t mode, const TeachTable& table);
void Init3DGraph(std::int16_t mode, const TeachTable& table);
// The view a calculation mode compares its features in: the 3D set-up for
// modes 9 to 13, the 2D set-up for any other.
void InitTeachVectorView(std::int16_t mode, const TeachTable& table);

// The pages and graphs of the teach-vector views that belong to a
// calculation mode are the program's business: the 3D set-up applies them
// through this function, which the program sets at start-up.
using ShowHideGraphFunction = void (*)(std::uint16_t calcMode);
void SetShowHideGraphFunction(ShowHideGraphFunction function);

// One tolerance shape of a row on a graph of the views, between two corners
// in the units the graph plots: an ellipse inscribed in them, or a box.
struct RowShape {
  int panel = 0;
  int graph = 0;
  bool ellipse = true;
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};
// The shapes the set-up draws for a row under a calculation mode: on the one
// graph of the 2D view the mode uses, or on the graphs of the 3D view (modes
// 9 to 13); none where the set-up leaves the row out.
std::vector<RowShape> RowShapesOf(std::int16_t mode, const TeachRow& row);

// What draws over the tolerance shapes is told when a view was redrawn from
// scratch (its earlier plots are gone then), before its graphs are refreshed.
enum class TeachView { View2D, View3D };
using ViewRedrawnFunction = void (*)(TeachView view);
void AddViewRedrawnFunction(ViewRedrawnFunction function);
