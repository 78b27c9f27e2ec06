#pragma once
// The program's side of the spectrum library: the twiddle tables of start-up
// with their dump files, and the teach-table mark of the spectrum evaluation.

#include <cstdint>

// twiddle32 for 128 and then 64 points; each table is also written as
// "twiddle_float_128.h" and "twiddle_float_64.h" into the working directory,
// crash-safe. A directory that refuses them leaves the files unwritten and
// nothing else: start-up goes on at once.
void CalcTwiddleTables();

// All cells of the teach table white, the active row (NUMrow) bold; 255.
// The three arguments are not used.
int eval_TTABLE(std::int16_t a, std::int16_t b, std::int16_t c);
