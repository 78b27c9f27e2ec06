#pragma once
// The cloud's statistics panel, beside the main window: per feature of the
// current calculation mode the median, the median absolute deviation and the
// 0.15 % and 99.85 % quantiles, per row in use the share of the records the
// sensor matched with it, and none; with the cloud's size (RECORDS IN CLOUD),
// OPEN RECORDS... and CLEAR. It opens when the cloud is switched on and is
// refreshed whenever the cloud is drawn (and when the calculation mode changes).

#include <cstddef>
#include <cstdint>
#include <string>

#include "evidence/cloud_statistics.h"
#include "evidence/record_cloud.h"

// Loads the panel the first time and shows it.
void OpenCloudPanel();
void CloseCloudPanel();
void DiscardCloudPanel();
int CloudPanel();
bool CloudPanelShown();

// The statistics of the cloud for a calculation mode and the current set's
// rows, while the panel is shown.
void ShowCloudStatistics(const RecordCloud& cloud, std::uint16_t calcMode);
void ShowCloudSize(std::size_t size);

// The panel's text: a line per feature, a line per row in use and one for none.
std::string CloudStatisticsText(const CloudStatistics& statistics, std::size_t rows);

int CC_PANELcloud(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_NUMcloudSize(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_BTNcloudClear(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
