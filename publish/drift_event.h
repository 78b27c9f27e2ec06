#pragma once
// A sensor's parameters drifting from the ones they should be: the event
// published under PREFIX/<serial number>/drift, retained while the drift
// lasts, so a consumer that subscribes later still sees it; an empty
// retained message clears it when the parameters are back.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// "PREFIX/<serial number>/drift".
std::string DriftTopic(const std::string& prefix, std::uint16_t serialNumber);

struct DriftReport {
  std::uint16_t serialNumber = 0;
  std::string golden;                             // the file the sensor is compared with
  std::chrono::system_clock::time_point since{};  // the first poll that found it
  std::chrono::system_clock::time_point time{};   // the poll that found it so
  // Each field that differs, as one JSON object.
  std::vector<std::string> changes;
};

// {"serial_number":1234,"drifting":true,"golden":"...","since":"...","time":"...",
//  "changes":[...]}: the times in UTC to the millisecond.
std::string DriftPayload(const DriftReport& report);
