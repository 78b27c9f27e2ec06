#pragma once
// VIDEO: the loop that fetches the evaluation record, the video signal and
// the spectrum again and again and draws them on the open graph page.

// Runs until STOP, a failed exchange or the window's close.
void PushVIDEO();

int CC_BTNVideo(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
