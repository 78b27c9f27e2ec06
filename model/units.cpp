/*
 * Scales raw record words for display: 1234 shows as 1.234.
 */
#include "model/units.h"

double ExposureTimeShown(std::uint16_t word) {
  return word / 1000.0;
}

int SplitCursorLine(std::uint16_t split) {
  return split / 10;
}
