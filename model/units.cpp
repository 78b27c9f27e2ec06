#include "model/units.h"

#include "model/shown_value.h"

double ExposureTimeShown(std::uint16_t word) {
  return word / 1000.0;
}
std::uint16_t ExposureTimeStored(double milliseconds) {
  return WordFromShown(milliseconds, 1000);
}

double ExptShown(std::uint16_t word) {
  return word / 100.0;
}
std::uint16_t ExptStored(double shown) {
  return WordFromShown(shown, 100);
}

int SplitCursorLine(std::uint16_t split) {
  return split / 10;
}
