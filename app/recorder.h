#pragma once
// The data recorder: evaluation results of the sensor into a tab-separated
// text file, one line per sample, taken at a fixed time increment (polled)
// or whenever the sensor sends a record on its external trigger. Its page
// stays hidden; its callbacks work when driven.

#include <cstdint>

// Appends the header to rec_fname. Mode 1 (trigger) records up to 32000
// samples with no increment; otherwise the page's increment and count. The
// date and time are the recording's start as the page shows them.
// 0, or a negative errno value when the file could not be written.
int writeFileHeader(std::uint16_t mode);

// Shows a duration in seconds as days, hours, minutes and seconds.
void CalcRecTime(int seconds);

int CC_CBTNStartRecord(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_PICBTNStopRecord(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_PICBTNrecfile(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_NUMsample(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_NUMinctime(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_DROPrs232mode(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
