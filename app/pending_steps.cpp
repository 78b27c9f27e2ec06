#include "app/pending_steps.h"

void PendingInitGraphScales() {}
void PendingShowLogo() {}
void PendingTeachTableMenuItems() {}
