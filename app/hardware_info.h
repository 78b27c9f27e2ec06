#pragma once
// The generate button of the connection page: asks the sensor for its
// hardware data block, asks for a file name and writes the hardware info file.

// The whole operation; the outcome goes to the status line.
void GenerateHardwareInfoFile();

// A press ends a running live loop, the commit makes the file.
int CC_CBTNGenerateHardwareInfo(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
