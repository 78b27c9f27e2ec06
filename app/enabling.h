#pragma once
// Locking and unlocking the operations that need a sensor.

#include <cstdint>

// 0 unlocks: SEND, GET, VIDEO, the accept, baud-rate and hardware-info buttons
// enabled, status line and connection log in black. 1 (or more) locks: those
// buttons dimmed, status line and log in red. Identification calls it with
// its verdict on the sensor.
void DimmButtons(std::uint16_t state);

// The buttons of a connected sensor (VIDEO, STOP, SEND, GET, the accept and
// baud-rate buttons, TEACH): dimmed together by DISCONNECT, enabled together
// when CONNECT has identified a sensor.
void DimmConnectionButtons(int dimmed);
