#include "model/sensor_limits.h"

namespace {

// The limits until a sensor tells its hardware.
constexpr std::uint16_t kStartHwType = 0;
constexpr std::uint16_t kStartAdcMax = 4096;
constexpr std::uint16_t kStartMaxVect = 21;
constexpr std::uint16_t kStartMaxBinary = 21;
constexpr std::uint16_t kStartMaxOut = 5;

}  // namespace

std::uint16_t HWTYPE = kStartHwType;
std::uint16_t ADCMAX = kStartAdcMax;
std::uint16_t MAXVECT = kStartMaxVect;
std::uint16_t MAXBINARY = kStartMaxBinary;
std::uint16_t MAXOUT = kStartMaxOut;

void InitSensorLimits() {
  HWTYPE = kStartHwType;
  ADCMAX = kStartAdcMax;
  MAXVECT = kStartMaxVect;
  MAXBINARY = kStartMaxBinary;
  MAXOUT = kStartMaxOut;
}

std::uint16_t VectorCountLimit(const ParameterSet& set) {
  // Read as the normalisation reads the words: a structure group above 1 is
  // off, an output mode above 2 is BINARY.
  if (set.Structure_Group == 1) return MAXVECT;
  if (set.Dig_Out_Mode >= DIGOUT_BINARY) return MAXBINARY;
  return MAXOUT;
}
