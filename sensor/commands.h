#pragma once
// Orders that change what the sensor keeps: TEACH of a teach row, RESET of
// stored spectra, and the video threshold.

#include <cstdint>

#include "model/sensor_limits.h"
#include "model/teach_table.h"
#include "sensor/answer.h"
#include "sensor/transfer.h"

// The whole-set codes of RESET: stored spectra of set 0 (slots 0..4) and of
// set 1 (slots 5..9), whatever set is passed with them.
inline constexpr std::uint16_t RESET_ALL_SET0 = 22;
inline constexpr std::uint16_t RESET_ALL_SET1 = 44;

// The argument of TEACH for row `row` (from 0, capped to maxVect) of set
// `set` (0, or any other value for set 1): the sensor numbers the vectors of
// both sets in one range, set 1 following set 0.
std::uint16_t TeachArgument(std::uint16_t row, std::uint16_t set, std::uint16_t maxVect);
// The row the sensor made of its current spectrum, and which row it is
// (after the capping).
struct TaughtRow {
  std::uint16_t row = 0;
  TeachRow words{};
};
// Teaches the row. Texts "TEACH new spectrum ... -> Ok!", failure
// "Teach-Error:Timeout TCP-Server-error!" or "...RS232-Line!".
Answer<TaughtRow> Teach(std::uint16_t row, std::uint16_t set, std::uint16_t maxVect = MAXVECT);

// What a RESET code sends: code above 44 counts as 21, set 0 caps it to 22;
// codes 0..4 clear the slot of that vector of the set, 22 and 44 a whole
// set's; any other code (a teach row without a stored spectrum) sends nothing.
struct ResetOrder {
  bool sent = false;
  std::uint16_t code = 0;      // after the capping
  std::uint16_t argument = 0;  // the slot or whole-set code sent
};
ResetOrder ResetOrderOf(std::uint16_t code, std::uint16_t set);
// Clears stored spectra; value: what was sent (sent false: nothing, and the
// answer succeeds). Texts "RESET RAM-spectra: N  -> Ok!",
// "RESET RAM-spectra SET0: 0..4  -> Ok!", "RESET TTABLE-row:N -> Ok!", failure
// "Reset-Spertra-Error:Timeout TCP-Server-error!" or
// "Reset-Spectra-Error:Timeout RS232-Line!".
Answer<ResetOrder> ResetStoredSpectra(std::uint16_t code, std::uint16_t set);

// The video threshold into the sensor's RAM or EEPROM. Texts
// "SAVE video-threshold to RAM ... -> Ok!", failure
// "VTHD-Write-Error:Timeout TCP-Server-error!" or "...RS232-Line!".
Answer<Done> WriteVideoThreshold(Memory to, std::uint16_t value);
