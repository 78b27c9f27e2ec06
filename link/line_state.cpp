#include "link/line_state.h"

std::int32_t stop_flag = 1;
std::int32_t exit_flag = 0;
bool exchange_busy = false;
bool line_operation_busy = false;

bool ExchangeInProgress() {
  return exchange_busy;
}

bool SensorLineBusy() {
  return exchange_busy || line_operation_busy;
}
