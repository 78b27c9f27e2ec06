#pragma once
// RUN: the live mode. Evaluation records are fetched as fast as the sensor
// answers and shown; SEND, GET, TEACH and RESET asked for meanwhile run
// between two records. STOP ends it.

#include <cstdint>

// Runs the live loop until STOP, a failed exchange or the window's close.
void PushRUN();
// Buttons and status line back to the idle state; a loop that ended on a
// failed exchange keeps stop_flag -1.
void PushSTOP();

// Records RUN has shown since the program started: its pace, for measuring.
extern std::uint64_t runRecords;

int CC_BTNRun(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_BTNStop(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_ButtonReset(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
