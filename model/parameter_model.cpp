/*
 * Holds the working copy of both parameter sets and teach tables as globals and switches which
 * pair the two pointers reach. Values enter and leave whole, as a SensorParameters.
 */
#include "model/parameter_model.h"

#include <utility>

ParameterSet pset0 = DefaultParameterSet();
ParameterSet pset1 = DefaultParameterSet();
TeachTable ttable0 = DefaultTeachTable();
TeachTable ttable1 = DefaultTeachTable();

std::uint16_t paraSet = 0;
ParameterSet* ppset = &pset0;
TeachTable* pttable = &ttable0;
std::uint16_t tRow = 0;

void InitParameterModel() {
  pset0 = DefaultParameterSet();
  pset1 = DefaultParameterSet();
  ttable0 = DefaultTeachTable();
  ttable1 = DefaultTeachTable();
  SelectParameterSet(0);
  tRow = 0;
}

void SelectParameterSet(std::uint16_t set) {
  paraSet = set == 0 ? 0 : 1;
  ppset = paraSet == 0 ? &pset0 : &pset1;
  pttable = paraSet == 0 ? &ttable0 : &ttable1;
}

SensorParameters WorkingParameters(ParameterSource source) {
  SensorParameters value;
  value.sets = {pset0, pset1};
  value.tables = {ttable0, ttable1};
  value.source = std::move(source);
  return value;
}

void TakeParameters(const SensorParameters& value) {
  // Assigning into the existing objects keeps ppset and pttable valid. The value's source is not
  // kept.
  pset0 = value.set(0);
  pset1 = value.set(1);
  ttable0 = value.table(0);
  ttable1 = value.table(1);
}
