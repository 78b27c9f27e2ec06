#pragma once
// The program's two parameter sets and teach tables, and which of them is the
// current one. The records are moved byte for byte to and from the sensor and
// the parameter file, and shown on and read back from the tab pages.

#include <cstdint>

#include "model/parameter_set.h"
#include "model/sensor_parameters.h"
#include "model/teach_table.h"

extern ParameterSet pset0;
extern ParameterSet pset1;
extern TeachTable ttable0;
extern TeachTable ttable1;

// The current set: paraSet 0 or 1, with ppset and pttable pointing at its
// records. They change together, through SelectParameterSet.
extern std::uint16_t paraSet;
extern ParameterSet* ppset;
extern TeachTable* pttable;

// The active teach-table row (0-based): the one TEACH and the single-row CLEAR act on.
extern std::uint16_t tRow;

// Start values: both sets and both tables at their defaults, SET0 current, row 0 active.
void InitParameterModel();

// Makes set 0 or 1 (anything else counts as 1) the current one.
void SelectParameterSet(std::uint16_t set);

// The working copy as a value, with the source given, and a value taken into
// the working copy (its sets and tables; the current set stays current).
SensorParameters WorkingParameters(ParameterSource source = {});
void TakeParameters(const SensorParameters& value);
