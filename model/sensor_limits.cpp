#include "model/sensor_limits.h"

std::uint16_t HWTYPE = 0;
std::uint16_t ADCMAX = 4096;
std::uint16_t MAXVECT = 21;
std::uint16_t MAXBINARY = 21;
std::uint16_t MAXOUT = 5;

void InitSensorLimits() {
  HWTYPE = 0;
  ADCMAX = 4096;
  MAXVECT = 21;
  MAXBINARY = 21;
  MAXOUT = 5;
}

std::uint16_t VectorCountLimit(const ParameterSet& set) {
  // Read as the normalisation reads the words: a structure group above 1 is
  // off, an output mode above 2 is BINARY.
  if (set.Structure_Group == 1) return MAXVECT;
  if (set.Dig_Out_Mode >= DIGOUT_BINARY) return MAXBINARY;
  return MAXOUT;
}
