#pragma once
// Reconnecting after the line to the sensor was lost: which failures lose
// the line, how long to wait before each try, and whether the sensor found
// again is the one that was lost. Plain decisions, for any front end that
// tries again by itself.

#include <cstdint>

#include "link/identification.h"
#include "link/line_failure.h"
#include "sensor/identify.h"

// The longest pause between two tries, in seconds.
inline constexpr int RECONNECT_PAUSE_MAX = 30;

// Whether an exchange that failed so lost the line: the sensor closed it (or
// none was open), or it stopped answering. An error reply, or a reply that
// came but could not be read, comes from a sensor that is still there.
bool LineWasLost(LineFailure failure);

// The pause in seconds before try `attempt` (0 for the first): 1, 2, 4, 8,
// 16, then RECONNECT_PAUSE_MAX for every further try.
int ReconnectPause(int attempt);

// Whether a sensor refused so is refused for good: it answered, and its
// family or firmware is one the program does not take. Trying again would
// only refuse it again; a sensor that did not answer may still come.
bool RefusedForGood(RefusalReason reason);

// Whether the sensor identified after reconnecting is the one that was lost:
// the same serial number in its hardware record.
bool SameSensor(const HardwareInfo& lost, const HardwareInfo& found);
