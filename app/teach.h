#pragma once
// TEACH: the sensor takes its current spectrum as the new reference of one
// teach vector and sends back the row it made of it.

#include <cstdint>

#include "app/operation_queue.h"

// Teaches row `row` (from 0; at most MAXVECT) of set `set` (0, or any other
// value for set 1), stores the returned row in the set's teach table and on
// the teach grid, and shows the outcome. 1, or -1 with table and grid unchanged.
int PushTEACH(std::uint16_t row, std::uint16_t set);

// TEACH of row `row` of set `set` and RESET (code of PushRESET) of set `set`
// as the operations a click queues; TEACH redraws the views after it.
Operation TeachOperation(int row, int set);
Operation ResetOperation(int code, int set);
