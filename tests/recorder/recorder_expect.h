#pragma once
// What a recorder file must hold, built here by hand, and the simulator's
// switch into trigger mode.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "link/evaluation_record.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The header as the page's start date and time give it.
inline std::string ExpectedHeader(const std::string& increment, const std::string& samples) {
  std::string date;
  std::string time;
  GetCtrlVal(pRec, REC_STRINGrecDate, date);
  GetCtrlVal(pRec, REC_STRINGrecTime, time);
  return "Date:\t" + date + "\r\nTime:\t" + time + "\r\nTime-Increment[s]:\t" + increment +
         "\r\nNumber of Samples:\t" + samples +
         "\r\nSlope-Value [\xB5m/pixel]:\t0\r\nM-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n";
}

// The sample line of a frozen scan's record with the sensor's frame counter.
inline std::string ExpectedLine(const EvaluationRecord& r, unsigned counter) {
  return std::to_string(r.ampl) + "\t" + std::to_string(r.freq) + "\t" + std::to_string(counter) +
         "\t" + std::to_string(r.expt / 1000) + "\t" + std::to_string(r.area) + "\r\n";
}

// Lines for the counters first, first + 1, ... : every record once, in order.
inline std::string ExpectedLines(const EvaluationRecord& r, unsigned first, unsigned count) {
  std::string lines;
  for (unsigned i = 0; i < count; ++i) lines += ExpectedLine(r, first + i);
  return lines;
}

// The counter column of the first sample line (after the six header lines).
inline unsigned FirstCounter(const std::string& file) {
  std::size_t at = 0;
  for (int i = 0; i < 6 && at != std::string::npos; ++i) at = file.find("\r\n", at) + 2;
  std::istringstream line(file.substr(at));
  unsigned ampl = 0, freq = 0, counter = 0;
  line >> ampl >> freq >> counter;
  return counter;
}

inline int SampleLines(const std::string& file) {
  int lines = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2))
    ++lines;
  return lines - 6;
}

// The simulator's RAM set 0 ("OK <hex>") with "RS-232-Mode" (word 17) set to mode.
inline std::string WithRs232Mode(std::string reply, int mode) {
  std::string hex = reply.substr(3);
  hex.replace(17 * 4, 4, mode == 1 ? "0100" : "0000");
  return "set ram 0 " + hex;
}
