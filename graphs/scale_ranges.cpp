/*
 * Holds the axis limits shared by the graph views and resets them together; the initialisers match
 * InitGraphScales, so the limits have defined values even before it runs.
 */
#include "graphs/scale_ranges.h"

std::int32_t XSCALEmin = 0;
std::int32_t XSCALEmax = 1024;
std::int32_t YSCALEmin = 0;
std::int32_t YSCALEmax = 1024;
std::int32_t ZSCALEmin = 0;
std::int32_t ZSCALEmax = 1024;
std::int32_t ZZSCALEmin = 0;
std::int32_t ZZSCALEmax = 1024;
std::int32_t ZZZSCALEmin = 0;
std::int32_t ZZZSCALEmax = 1024;
double TSCALEmin = 0.0;
double TSCALEmax = 100.0;

void InitGraphScales() {
  XSCALEmin = YSCALEmin = ZSCALEmin = ZZSCALEmin = ZZZSCALEmin = 0;
  XSCALEmax = YSCALEmax = ZSCALEmax = ZZSCALEmax = ZZZSCALEmax = 1024;
  TSCALEmin = 0.0;
  TSCALEmax = 100.0;
}
