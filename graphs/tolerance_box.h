#pragma once
// The tolerance box of a teach vector in one plotted quantity: the vector's
// value minus and plus its tolerance, in the units the views plot.

#include "model/teach_table.h"

enum class Quantity {
  Freq,    // spectrum lines: FREQ / 10, tolerance TOL / 10
  Ampl,    // AMPL, tolerance TOL
  Area,    // AREA, tolerance TOL
  Vlen,    // VLEN, tolerance TOL
  Expt2D,  // milliseconds: EXPT / 100, tolerance EXPT-TOL / 100
  Expt3D,  // EXPT, tolerance TOL
};

struct ToleranceBox {
  double lower = 0.0;
  double upper = 0.0;
};

// The box as the views draw it: a lower bound of 0 or below becomes 1.0 (so
// it stays above the axis origin); the upper bound is never adjusted.
ToleranceBox ToleranceBoxOf(const TeachRow& row, Quantity q);

// The box without the lower-bound replacement: the exposure window of a
// vector on the 2D exposure strip.
ToleranceBox RawToleranceBoxOf(const TeachRow& row, Quantity q);
