#pragma once
// The window that shows the sensor's RAM, its EEPROM and a parameter file
// side by side, field by field, by the names of the parameter pages, with
// the fields that differ marked. Opened with COMPARE... on the connection
// page; READ SENSOR reads both memories again, FILE... chooses the file.

#include <optional>
#include <string>

#include "model/sensor_parameters.h"

// Shows the window in front (loading it the first time) and reads both
// memories of a connected sensor.
void OpenCompare();
void CloseCompare();
// At shut-down.
void DiscardCompare();
int ComparePanel();

// What the window holds: a side not read (or refused) is empty.
struct CompareSides {
  std::optional<SensorParameters> ram;
  std::optional<SensorParameters> eeprom;
  std::optional<SensorParameters> file;
};
const CompareSides& ComparedSides();
// The number of fields in which the sides read differ.
int DifferingFields();
// Takes a parameter file as the file side; false (and the connection log
// says why) when it is refused.
bool CompareWithFile(const std::string& path);

int CC_CBTNCompare(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_PANELcompare(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CC_BTNcompareRead(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_BTNcompareFile(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CC_CHECKcompareOnly(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
