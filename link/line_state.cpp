#include "link/line_state.h"

std::int32_t stop_flag = LOOP_IDLE;
std::int32_t exit_flag = 0;
bool exchange_busy = false;

namespace {
int holds = 0;
LineReleaseHook releaseHook = nullptr;
}  // namespace

bool ExchangeInProgress() {
  return exchange_busy;
}

bool SensorLineBusy() {
  return holds > 0;
}

LineHold::LineHold() {
  ++holds;
}

LineHold::~LineHold() {
  if (--holds == 0 && releaseHook != nullptr) releaseHook();
}

void SetLineReleaseHook(LineReleaseHook hook) {
  releaseHook = hook;
}

void StopLoops() {
  stop_flag = LOOP_IDLE;
}
