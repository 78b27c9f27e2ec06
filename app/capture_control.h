#pragma once
// The window's captures of the line: the one the frame log's CAPTURE...
// button starts and stops (into a file chosen in the file dialog, across
// reconnections until stopped), and, when the connection page's option is
// on, one of every connection in the folder it names, the oldest removed
// first once the captures there together pass its size limit. Both watch
// the line beside the frame log.

#include <string>

// A connection begins (identification is about to talk to the sensor): the
// folder's capture of the last connection ends and, with the option on, the
// next begins.
void BeginConnectionCapture();
// The connection ended (DISCONNECT): its capture in the folder ends.
void EndConnectionCapture();
// Identification has read the sensor's version and hardware record: both
// captures note the sensor's identity.
void NoteIdentityInCaptures();

// The button's capture: started into path (a file made anew), or stopped.
// A start that fails says why in a message; a stop that finds frames
// missing from the file says how many.
void StartCaptureFile(const std::string& path);
void StopCaptureFile();
bool CaptureFileRunning();
// The file the button's capture writes, and the one of the folder; "" when none runs.
std::string CaptureFilePath();
std::string ConnectionCapturePath();

// At shut-down: every capture is written whole and closed.
void DiscardCaptures();

int CC_BTNlogCapture(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
