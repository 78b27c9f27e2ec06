#pragma once
// Locking and unlocking the operations that need a sensor, and the teach-grid
// cells the modes give a meaning.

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

// Enables exactly the teach-grid cells a calculation mode, an evaluation mode
// and n vectors in use give a meaning: columns 1..8 of rows 1..n by the
// mode's columns, TOL dimmed under MIN DIST, GROUP enabled when the
// structure group the panels show is on; rows beyond n dimmed. The exposure graph of
// the 2D view follows the modes that compare the exposure time.
void DimmTableColumns(std::uint16_t calcMode, std::uint16_t evalMode, std::uint16_t vectors);
