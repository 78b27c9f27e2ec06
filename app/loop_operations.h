#pragma once
// What the video loop needs from the live-run work that is being written
// beside it: the stop, the service of the deferred operations and the record
// display. The definitions in loop_operations.cpp stand in until that work
// arrives and replaces them; the video loop is written against these
// declarations only.

// Brings the buttons and the status line back to idle as a loop ends.
void PushSTOP();

// Runs the operations deferred while a loop runs, in the order SEND, GET,
// TEACH, RESET, each followed by clearing its flag.
void ServiceOperationFlags();

// Writes raw onto the main panel's result displays; page is the active graph page.
void PlotVIDEOBarGraph(int page);
