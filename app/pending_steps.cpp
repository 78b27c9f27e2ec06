#include "app/pending_steps.h"

void PendingInitGraphScales() {}
void PendingTeachTableMenuItems() {}
