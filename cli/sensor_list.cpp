/*
 * Turns the text of a sensors file into entries, handing the words after each name to the command
 * line's own option parser. A line that fails a check leaves one refusal and the loop goes on, so
 * a single pass reports every bad line.
 */
#include "cli/sensor_list.h"

#include <algorithm>
#include <sstream>

namespace {

// The words of one line up to a comment.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word.starts_with('#')) break;
    words.push_back(word);
  }
  return words;
}

}  // namespace

SensorList ParseSensorList(const std::string& text) {
  SensorList list;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    SensorEntry entry;
    entry.name = words.front();
    entry.lineNumber = number;
    if (entry.name.starts_with('-')) {
      list.refusals.push_back(where + "a sensor's name comes first, not '" + entry.name + "'");
      continue;
    }
    entry.lineArgs.assign(words.begin() + 1, words.end());
    const ParsedOptions parsed = ParseConnectionOptions(entry.lineArgs);
    if (parsed.error.status != ExitStatus::Done) {
      list.refusals.push_back(where + entry.name + ": " + parsed.error.message);
      continue;
    }
    entry.line = parsed.options.line;
    // Only accepted entries are searched, so a name whose earlier line was refused is still free.
    const auto same = std::ranges::find(list.sensors, entry.name, &SensorEntry::name);
    if (same != list.sensors.end()) {
      list.refusals.push_back(where + "the name " + entry.name + " is taken by line " +
                              std::to_string(same->lineNumber));
      continue;
    }
    list.sensors.push_back(std::move(entry));
  }
  // With this, a text of nothing but comments is refused too, and the two lists never come back
  // both empty.
  if (list.sensors.empty() && list.refusals.empty()) {
    list.refusals.push_back(
        "no sensor in it: one a line, a name and then --tcp HOST[:PORT] or "
        "--serial PORT|DEVICE");
  }
  return list;
}
