#include "app/pending_steps.h"

void PendingCalcTwiddleTables() {}
void PendingInitParameterModel() {}
void PendingInitSensorAndGraphValues() {}
void PendingShowLogo() {}
void PendingReadIniFile(const std::string&) {}
void PendingWriteIniFile(const std::string&) {}
int PendingOpenAndIdentify() { return 0; }
void PendingInitTablesAndGraphs() {}
