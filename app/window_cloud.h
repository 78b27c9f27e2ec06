#pragma once
// The window's cloud: the last N records of RUN, VIDEO and the recorder, or
// of a recording opened with OPEN RECORDS..., kept for the teach-vector
// views, their statistics, the teach assistant and the what-if check.
//
// Its sink sits in the window's record path (WindowRecords) from the start,
// before the display, so a record is in the cloud when the display draws.
// The cloud is drawn at the display's pace (with the record RUN draws, with
// VIDEO's pass, at a loop's end), never more than four times a second, and
// only when it took records since; the CLOUD switch on both teach-vector
// pages shows or hides it. N is kept in the settings file ([CLOUD] Size).

#include <cstddef>
#include <span>

#include "evidence/record_cloud.h"

RecordCloud& WindowCloud();
RecordSink& WindowCloudSink();

// The cloud's size: 1 .. kMaxWindowCloudSize records (DEFAULT_CLOUD_SIZE at
// the start); a smaller size keeps the newest records.
inline constexpr std::size_t kMaxWindowCloudSize = 100000;
void SetWindowCloudSize(std::size_t size);
std::size_t WindowCloudSize();

// Whether the views show the cloud (the CLOUD switches); showing it opens
// the statistics panel beside the window.
bool WindowCloudShown();
void ShowWindowCloud(bool shown);

// Draws the cloud and its statistics if it took records since the last
// drawing: `paced` when the caller holds its drawings to four a second
// already (RUN's display, a loop's end, a recording read), else only when a
// quarter of a second has passed since the last drawing.
void DrawWindowCloud(bool paced);
// The views were set up anew (a table, a set or a mode changed): the cloud
// goes back on them.
void RedrawWindowCloud();

// At shut-down: the cloud is hidden and emptied, its panel discarded.
void DiscardWindowCloud();

// The records of a recording in place of what the cloud holds (the newest N
// of them), shown at once; the next live loop to start replaces them with
// its own (one running meanwhile adds nothing to them).
void FillWindowCloud(std::span<const EvidenceRecord> records, EvidenceKinds kinds);

// The CLOUD switches and the statistics panel.
int CC_SWcloud(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
