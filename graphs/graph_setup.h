#pragma once
// Set-up of the teach-vector views: the tolerance shapes of the taught
// vectors and the value ranges they cover, which the live plots scale by.

#include <cstdint>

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
