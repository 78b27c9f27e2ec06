#pragma once
// Flags of the long operations and the memory target of parameter transfers.

#include <cstdint>

#include "link/line_state.h"  // stop_flag, which ends the loops these flags wait on

// Where GET and SEND read and write.
enum : std::int32_t {
  RAM = 1,
  EEPROM = 2,
  DATFILE = 3,
};

extern std::int32_t send_flag;   // SEND asked for during a loop
extern std::int32_t get_flag;    // GET asked for during a loop
extern std::int32_t teach_flag;  // TEACH asked for during a loop
extern std::int32_t reset_flag;  // RESET asked for during a loop: RESET_ROW or RESET_TABLE
extern std::int32_t target;      // RAM, EEPROM or DATFILE

// What a waiting RESET clears on the sensor: the stored spectrum of row tRow,
// or all stored spectra of the current set.
enum : std::int32_t {
  RESET_ROW = 1,
  RESET_TABLE = 2,
};
// Asks the loop for a RESET; a whole-table RESET already waiting is kept.
void RaiseReset(std::int32_t what);

// The row whose stored spectrum a row-label click asked for during a loop;
// -1 when none waits.
extern int storedSpectrumRow;

// Runs what was asked for while a loop ran, in this order, each clearing its
// flag: SEND, GET, TEACH of row tRow, RESET of row tRow or of the whole table,
// the stored spectrum of a row, all on the current set. The loops call it
// after each good frame.
void ServiceOperationFlags();
