#pragma once
// Conversions between the words of the records and the values the controls show.

#include <cstdint>

// Exposure-Time: microseconds in the record, milliseconds on the screen.
double ExposureTimeShown(std::uint16_t word);
// Milliseconds times 1000, truncated towards zero, low 16 bits kept
// (12.3456 ms gives 12345).
std::uint16_t ExposureTimeStored(double milliseconds);

// EXPT and EXPT-TOL of a teach row: shown as word / 100.
double ExptShown(std::uint16_t word);
// Shown value times 100, truncated towards zero, low 16 bits kept (0.999
// gives 99). 0.29 gives the 29 the operator sees, not the 28 a bare cast of
// 0.29 * 100 in binary floating point would give.
std::uint16_t ExptStored(double shown);

// Spectrum line of the split cursor for a Spectra Area-Split word (integer division).
int SplitCursorLine(std::uint16_t split);
