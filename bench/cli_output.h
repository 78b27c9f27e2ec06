#pragma once
// What the command-line benchmarks read back from velmar-vudad-cli's output.

#include <QString>
#include <fstream>
#include <string>

// Lines of the file that are records (all but the CSV header).
inline double RecordLines(const QString& path) {
  std::ifstream in(path.toStdString());
  std::string line;
  double lines = 0.0;
  while (std::getline(in, line)) ++lines;
  return lines > 0.0 ? lines - 1.0 : 0.0;
}
