#pragma once
// The controls of the parameter pages and the teach grid are the working copy
// of the current set: SetPanelValues shows a set, GetPanelValues reads it back.

#include "model/parameter_set.h"
#include "model/teach_table.h"

// Normalises the set, fills the controls, captions and teach grid, and
// re-applies the enabling rules and graph set-up.
void SetPanelValues(ParameterSet* set, TeachTable* table);
// Copies the controls into the set and the table.
void GetPanelValues(ParameterSet* set, TeachTable* table);
// The same copy and nothing else: the set and table as SEND would take them,
// with nothing on the pages changed.
void ReadPanelValues(ParameterSet* set, TeachTable* table);
