/*
 * Placeholder bodies that ignore their arguments, so calling them changes no state.
 */
#include "model/pending_views.h"

void PendingDimmTableColumns(std::uint16_t, std::uint16_t, std::uint16_t) {}
void PendingShowHideGraph(std::uint16_t) {}
void PendingInit2DGraph(std::uint16_t, const TeachTable&) {}
void PendingInit3DGraph(std::uint16_t, const TeachTable&) {}
