#pragma once
// Steps of showing and reading a parameter set whose subsystems are still
// being built: the teach-grid column enabling and the choice of teach-vector
// graphs, and the set-up of the 2D and 3D teach-vector views. Each does
// nothing yet and says so by its name; the subsystem that arrives replaces
// the call with the real step.

#include <cstdint>

#include "model/teach_table.h"

// Enables exactly the teach-grid cells the modes and the vector count use.
void PendingDimmTableColumns(std::uint16_t calcMode, std::uint16_t evalMode, std::uint16_t vectors);
// Shows the teach-vector page and graphs that belong to the calculation mode.
void PendingShowHideGraph(std::uint16_t calcMode);
// Scales and draws the teach vectors of the table in the 2D or the 3D view.
void PendingInit2DGraph(std::uint16_t calcMode, const TeachTable& table);
void PendingInit3DGraph(std::uint16_t calcMode, const TeachTable& table);
