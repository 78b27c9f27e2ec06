#pragma once
// Steps of start-up and shut-down whose subsystems are still being built.
// Each does nothing yet and says so by its name; the subsystem that arrives
// replaces it with the real step.

#include <string>

// Graph scales of the teach-vector views.
void PendingInitGraphScales();
// The teach table's own context-menu items ("Set selection to ...",
// "Reset selection ...").
void PendingTeachTableMenuItems();
