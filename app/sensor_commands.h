#pragma once
// Commands that change what the sensor keeps: clearing stored spectra and
// writing the video threshold. Each shows its outcome (ShowStatus) before it
// returns.

#include <cstdint>

#include "sensor/commands.h"

// Clears stored spectra: code 0..4 the slot of that vector of set `set`,
// RESET_ALL_SET0 or RESET_ALL_SET1 a whole set's. Other codes (a teach row
// without a stored spectrum) send nothing. 1 acknowledged, -1 the exchange
// failed, 0 nothing sent.
int PushRESET(std::uint16_t code, std::uint16_t set);

// The video threshold into the sensor's RAM or EEPROM. 1, or -1.
int WriteVideoDataToRAM(std::uint16_t value);
int WriteVideoDataToEE(std::uint16_t value);
