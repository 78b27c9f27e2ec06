#pragma once
// The sensors file of backup: one sensor a line, its name and then where it
// is, in the command line's own connection options:
//
//   press-3  --tcp press3.line2:5000
//   oven     --serial 2 --baud 57600   # the old one by the door
//
// A "#" at the start of a word begins a comment that runs to the line's end;
// blank lines and comment lines are passed over. The words are split at
// blanks and taken as they stand: nothing is expanded, quoted or run.

#include <string>
#include <vector>

#include "cli/options.h"

struct SensorEntry {
  std::string name;
  std::vector<std::string> lineArgs;  // the connection options, as written
  LineChoice line;
  int lineNumber = 0;  // in the file, from 1
};

struct SensorList {
  std::vector<SensorEntry> sensors;
  // One for each line that was refused: "line 3: ...". A list with any is
  // not to be used.
  std::vector<std::string> refusals;
};

// The sensors of the file's text.
SensorList ParseSensorList(const std::string& text);
