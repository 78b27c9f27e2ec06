/*
 * Answers the questions of a reconnect loop from the arguments alone. Nothing is remembered, sent
 * or waited for here, so the caller counts its tries and does the waiting.
 */
#include "sensor/reconnect.h"

#include <algorithm>

bool LineWasLost(LineFailure failure) {
  return failure == LineFailure::NoLine || failure == LineFailure::NoAnswer;
}

int ReconnectPause(int attempt) {
  // Doubling stops well before the shift could overflow.
  constexpr int kLastDoubling = 5;
  if (attempt < 0) attempt = 0;
  // Attempt 4 still gives 1 << 4 = 16; attempt 5 would give 32, already above the longest pause of
  // 30.
  if (attempt >= kLastDoubling) return RECONNECT_PAUSE_MAX;
  return std::min(1 << attempt, RECONNECT_PAUSE_MAX);
}

bool RefusedForGood(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::UnknownFamily:
    case RefusalReason::IncompatibleFamily:
    case RefusalReason::FirmwareTooOld:
    case RefusalReason::FirmwareTooNew:
      return true;
    case RefusalReason::NoEcho:
    case RefusalReason::NoVersion:
    case RefusalReason::NoHardware:
      return false;
  }
  return false;
}

bool SameSensor(const HardwareInfo& lost, const HardwareInfo& found) {
  return lost.serial == found.serial;
}
