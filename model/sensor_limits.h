#pragma once
// What the identified sensor allows: its hardware type, the largest intensity
// its converter gives, and how many teach vectors each output mode may use.
// Identification sets them; until then they hold their start values.

#include <cstdint>

#include "model/parameter_set.h"

extern std::uint16_t HWTYPE;     // 0..3; 3 is the PX3 hardware
extern std::uint16_t ADCMAX;     // largest intensity value of the video signal
extern std::uint16_t MAXVECT;    // rows a teach table can use
extern std::uint16_t MAXBINARY;  // vector limit in BINARY output mode, structure group off
extern std::uint16_t MAXOUT;     // vector limit in the DIRECT output modes, structure group off

// HWTYPE 0, ADCMAX 4096, MAXVECT 21, MAXBINARY 21, MAXOUT 5.
void InitSensorLimits();

// The largest Max-Vector-No the set's output mode and structure group allow.
std::uint16_t VectorCountLimit(const ParameterSet& set);
