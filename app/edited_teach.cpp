/*
 * Copies the live set and teach table, reads the panels into the copies, then derives the reading.
 */
#include "app/edited_teach.h"

#include "app/panel_mapping.h"
#include "model/parameter_model.h"

EditedTeach EditedTeachNow() {
  EditedTeach e;
  e.set = paraSet;
  e.parameters = *ppset;
  e.table = *pttable;
  ReadPanelValues(&e.parameters, &e.table);
  e.reading = ReadingOf(e.parameters);
  return e;
}
