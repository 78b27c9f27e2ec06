#pragma once
// Locking and unlocking the operations that need a compatible sensor.

#include <cstdint>

// 0 unlocks: SEND, GET, VIDEO, the accept, baud-rate and hardware-info buttons
// enabled, status line and connection log in black. 1 (or more) locks: those
// buttons dimmed, status line and log in red.
void DimmButtons(std::uint16_t state);
