#pragma once
// Locking and unlocking the operations that need a sensor, and the teach-grid
// cells the modes give a meaning.

#include <cstdint>

// The buttons that need a sensor are locked by the occasions below; one that
// several occasions lock is usable again only once none of them holds.

// 0 unlocks, 1 (or more) locks, after identification's verdict on the sensor:
// RUN, VIDEO, RESET, SEND, GET, TEACH, the accept, baud-rate, hardware-info
// and recorder-start buttons, with the status line and the connection log in
// black when unlocked and in red when locked.
void DimmButtons(std::uint16_t state);

// The buttons of a connected sensor (RUN, VIDEO, STOP, RESET, SEND, GET, the
// accept and baud-rate buttons, TEACH, the recorder's start): locked by
// DISCONNECT and a closed line, unlocked when CONNECT has identified a sensor.
void DimmConnectionButtons(int dimmed);

// VIDEO and GET while RUN or VIDEO holds the line.
void DimmLoopButtons(int dimmed);

// VIDEO and the recorder's start while a recording holds the line.
void DimmRecorderButtons(int dimmed);

// Enables exactly the teach-grid cells a calculation mode, an evaluation mode
// and n vectors in use give a meaning: columns 1..8 of rows 1..n by the
// mode's columns, TOL dimmed under MIN DIST, GROUP enabled when the
// structure group the panels show is on; rows beyond n dimmed. The exposure graph of
// the 2D view follows the modes that compare the exposure time.
void DimmTableColumns(std::uint16_t calcMode, std::uint16_t evalMode, std::uint16_t vectors);
