#pragma once
// How the controls show some words of the records. Reading a shown value
// back into a word is WordFromShown (model/shown_value.h).

#include <cstdint>

// Exposure-Time: microseconds in the record, milliseconds on the screen.
double ExposureTimeShown(std::uint16_t word);

// Spectrum line of the split cursor for a Spectra Area-Split word (integer division).
int SplitCursorLine(std::uint16_t split);
