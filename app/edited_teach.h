#pragma once
// The current set and its teach table as SEND would take them now: the
// parameter pages and the teach grid read back, nothing on them changed.
// What the teach assistant, the overlap check and the what-if check look at.

#include <cstdint>

#include "model/parameter_set.h"
#include "model/teach_reading.h"
#include "model/teach_table.h"

struct EditedTeach {
  std::uint16_t set = 0;  // paraSet
  ParameterSet parameters{};
  TeachTable table{};
  TeachReading reading{};
};

EditedTeach EditedTeachNow();
