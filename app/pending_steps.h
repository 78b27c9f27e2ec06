#pragma once
// Steps of start-up and of showing a parameter set whose subsystems are
// still being built.
// Each does nothing yet and says so by its name; the subsystem that arrives
// replaces it with the real step.

#include <cstdint>

// The teach table's own context-menu items ("Set selection to ...",
// "Reset selection ...").
void PendingTeachTableMenuItems();

// Enables exactly the teach-grid cells the modes and the vector count use.
void PendingDimmTableColumns(std::uint16_t calcMode, std::uint16_t evalMode, std::uint16_t vectors);
// Shows the teach-vector page and graphs that belong to the calculation mode.
void PendingShowHideGraph(std::uint16_t calcMode);
