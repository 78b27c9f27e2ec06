#pragma once
// The value ranges the current teach vectors cover in each plotted quantity.
// The graph set-up writes them; every live plot scales its axes and holds
// its live point by them.

#include <cstdint>

// FREQ in spectrum lines.
extern std::int32_t XSCALEmin;
extern std::int32_t XSCALEmax;
// AMPL.
extern std::int32_t YSCALEmin;
extern std::int32_t YSCALEmax;
// AREA.
extern std::int32_t ZSCALEmin;
extern std::int32_t ZSCALEmax;
// VLEN.
extern std::int32_t ZZSCALEmin;
extern std::int32_t ZZSCALEmax;
// EXPT in teach-table units (the 3D view).
extern std::int32_t ZZZSCALEmin;
extern std::int32_t ZZZSCALEmax;
// EXPT in milliseconds (the 2D view).
extern double TSCALEmin;
extern double TSCALEmax;

// The ranges before any teach vector has been drawn: 0 to 1024, the
// exposure 0.0 to 100.0.
void InitGraphScales();
