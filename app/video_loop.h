#pragma once
// VIDEO: the loop that fetches the evaluation record, the video signal and
// the spectrum again and again and draws them on the open graph page.

#include <cstdint>

// Runs until STOP, a failed exchange or the window's close.
void PushVIDEO();

// Complete passes of the video loop since the program started: its pace, for measuring.
extern std::uint64_t videoPasses;

int CC_BTNVideo(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
