#pragma once
// The connection tab: transport choice and settings, CONNECT, DISCONNECT,
// accepting the settings, switching the sensor's baud rate, the address
// history and the connection log.

#include <string>

#include "common/fixed_text.h"

// The most addresses the history list keeps.
inline constexpr int IP_HISTORY_MAX = 10;

// The address the history update of CC_EDITIpAdress keeps for itself.
extern FixedText<256> szEditIpAddress;

// Lets the connection log tell why replies fail and when the sensor closes
// the line, and the buttons follow a line the sensor closed.
void WatchTheLine();

// Writes the settings file. A failed write is told on the status line and
// in the connection log with the system's reason, and that text returned;
// empty when the file was written.
std::string SaveSettings();

// CONNECT, as its button makes it: whatever loop runs ends, what waited for
// the line is dropped, the open transport closes, the tab's settings are
// taken, the transport opens and the sensor is identified. 1 when a sensor
// was identified and taken, else 0. Holds the line while it runs.
int ConnectToSensor();

// The help popup of the tab's controls, placed from the port field and the
// clicked control.
void ShowConnHelp(int panel, int control);

// Shows the controls of one transport and hides those of the other: the
// serial ones (baud rate, port, baud-rate change, the port on the main panel)
// in RS-232 mode, the TCP/IP ones (address, port number, host) otherwise.
void ShowTransportControls(bool tcp);

int CC_DROPComType(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_DROPBaudRate(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_NUMrs232comport(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_CBTNTryToConnect(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CC_CBTNDisconnect(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_CBTNAcceptComSetting(int panel, int control, int event, void* callbackData, int eventData1,
                            int eventData2);
int CC_CBTNChangeBaudRate(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_STRINGipAddress(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_EDITIpAdress(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_StringPortNumber(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
