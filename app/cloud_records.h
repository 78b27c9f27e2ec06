#pragma once
// OPEN RECORDS... on the cloud's panel: a recording (run's JSON lines or
// CSV, a capture, a recorder file) read into the window's cloud.

#include <string>

// Reads the recording into the cloud (its newest N records) and shows it
// (a loop running meanwhile adds nothing to it, the next one to start
// replaces it);
// returns what the status line shows: "2,000 of 12,345 records of run's JSON
// lines from FILE", or why the file was not read (the cloud then stays as
// it was).
std::string OpenCloudRecords(const std::string& path);

int CC_BTNcloudOpen(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
