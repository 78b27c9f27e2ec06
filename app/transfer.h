#pragma once
// Moving the current parameter set and its teach table between the program
// and the sensor's RAM or EEPROM, or a parameter file.

#include <cstdint>

#include <string>

#include "common/fixed_text.h"

// Where GET and SEND read and write.
enum : std::int32_t {
  RAM = 1,
  EEPROM = 2,
  DATFILE = 3,
};
// The memory target the radio buttons show: RAM, EEPROM or DATFILE.
extern std::int32_t target;

// Reads set `set` (0 or 1) and its teach table from target (RAM or EEPROM) and
// shows them; for DATFILE it only shows the set already in the program.
// 1 when both arrived (or for DATFILE), -1 when not; the status line says why.
int PushGET(std::int32_t target, std::uint16_t set);
// Writes set `set` and its teach table to the sensor's RAM or EEPROM.
void PushSEND(std::int32_t target, std::uint16_t set);

// The trigger mode `triggerMode` no longer lets input IN0 choose the set:
// both sets take it and set 0 becomes the current one. When set 1 is shown,
// what its panels show is kept in set 1 first, and then set 0 is shown, so
// the switch, the panels and the current set always agree. Waits for a
// running transfer to end first.
void ReturnToSet0(std::uint16_t triggerMode);

// Makes where (RAM, EEPROM or DATFILE) the target; exactly its radio button is on.
void SelectTarget(std::int32_t where);

// The parameter file chosen last.
extern std::string para_pathname;

int CC_BTNGet(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_BTNSend(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_RBTRam(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_RBTEeprom(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_RBTFile(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_BINSWpset(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
