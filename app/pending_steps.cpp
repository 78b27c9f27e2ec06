#include "app/pending_steps.h"

void PendingCalcTwiddleTables() {}
void PendingInitGraphScales() {}
void PendingShowLogo() {}
void PendingTeachTableMenuItems() {}
