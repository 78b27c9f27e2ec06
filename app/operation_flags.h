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
extern std::int32_t reset_flag;  // RESET asked for during a loop
extern std::int32_t target;      // RAM, EEPROM or DATFILE

// Runs what was asked for while a loop ran, in this order, each clearing its
// flag: SEND, GET, TEACH of row tRow, RESET of row tRow, all on the current
// set. The loops call it after each good frame.
void ServiceOperationFlags();
