#pragma once
// The teach-table page (pTTAB): the active row, TEACH, CLEAR of one row or
// the whole table, setting or resetting a block of cells, the vector count,
// and the stored spectra of the first five vectors on a row-label click.
// Grid edits change the grid only; SEND reads them into the table.

#include <cstdint>

// The table's own context-menu items, "Set selection to ..." and "Reset selection ...".
void AddTeachTableMenuItems();

// Fetches the spectrum the sensor stores for vector row (from 0) of set `set`
// and plots it on the spectrum graphs; a row beyond the first five has none
// and plots as a flat line, without asking the sensor. Runs between two
// frames while a loop runs.
void ShowStoredSpectrum(int row, int set);

int CC_TABLEteach(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_ButtonTeach(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_NUMrow(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_NUMmaxvec(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_PICBTNclearTable(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
void CC_GRIDSetSelectionTo(int panel, int control, int menuItemId, void* callbackData);
void CC_GRIDResetSelection(int panel, int control, int menuItemId, void* callbackData);

void RegisterTeachTableCallbacks();
