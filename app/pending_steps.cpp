/*
 * Empty bodies that keep callers linking; their arguments are ignored.
 */
#include "app/pending_steps.h"

void PendingTeachTableMenuItems() {}
void PendingDimmTableColumns(std::uint16_t, std::uint16_t, std::uint16_t) {}
void PendingShowHideGraph(std::uint16_t) {}
