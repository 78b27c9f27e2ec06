#pragma once
// Moving the current parameter set and its teach table between the program
// and the sensor's RAM or EEPROM, or a parameter file.

#include <cstdint>

#include <string>

#include "common/fixed_text.h"

// Reads set `set` (0 or 1) and its teach table from target (RAM or EEPROM) and
// shows them; for DATFILE it only shows the set already in the program.
// 1 when both arrived (or for DATFILE), -1 when not; the status line says why.
int PushGET(std::int32_t target, std::uint16_t set);
// Writes set `set` and its teach table to the sensor's RAM or EEPROM.
void PushSEND(std::int32_t target, std::uint16_t set);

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
