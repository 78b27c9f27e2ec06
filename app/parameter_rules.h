#pragma once
// The parameter controls that react at once (pPara1, pPara2): the calculation
// mode re-shapes the teach grid and the view, the output mode and the
// structure group bound the vector count, the power mode and the hardware
// decide which slider is usable, the trigger mode decides whether the set
// switch is, the spectrum inputs move the split cursor, the filter toggles
// enable the point count. Every parameter control explains itself on a right
// click.

#include <cstdint>

// The sliders by power mode: DYN-POW leaves only the exposure time to the
// operator, DYN-EXPOSE only the power; hardware without power control never
// offers the power.
void ShowSlidersFor(std::uint16_t exposureMode);
// The structure group on (groups) or off: NUMgroup and the GROUP cells of
// grid rows 1..vectors usable or dimmed.
void ShowStructureGroup(bool groups, int vectors);
// Cursor 11 of the three spectrum graphs at the split line of split.
void ShowSplitCursor(std::uint16_t split);

int CC_DROPcalcmode(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_DROPoutmode(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_DROPstructgroup(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_DROPpowerMode(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_DROP_TrigMode(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
// NUMfreqbeg, NUMsplitfreq and NUMfreqend: the split cursor.
int CC_NUMsplitCursor(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// PICBTNfir1 (FREQUENCY) and PICBTNfir2 (AMPLITUDE).
int CC_PICBTNfirToggle(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
// The parameter controls that only explain themselves.
int CC_ParameterHelp(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
// DROPnumPoints: nothing, not even help.
int CC_DROPnumPoints(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// The bindings of the callbacks above to the names the controls carry.
void RegisterParameterCallbacks();
