#pragma once
// What the video loop needs from the live-run and teach work that is being
// written beside it: the data request, the stop, TEACH and RESET, the
// service of the deferred operations and the record display. The
// definitions in loop_operations.cpp stand in until that work arrives and
// replaces them; the video loop is written against these declarations only.

#include <cstdint>

// Asks for the video signal (which 0, into adbuf) or the spectrum (any other
// value, into spectra). 1, or -1 with the transport's failure text in
// szStatus and stop_flag raised.
int GetDATA(std::uint16_t which);

// Teaches the sensor's current spectrum into row of set, and resets stored spectra.
int PushTEACH(std::uint16_t row, std::uint16_t set);
int PushRESET(std::uint16_t code, std::uint16_t set);

// Brings the buttons and the status line back to idle as a loop ends.
void PushSTOP();

// Runs the operations deferred while a loop runs, in the order SEND, GET,
// TEACH, RESET, each followed by clearing its flag.
void ServiceOperationFlags();

// Writes raw onto the main panel's result displays; page is the active graph page.
void PlotVIDEOBarGraph(int page);
