#pragma once
// Runs programs side by side, a given number at a time, each as a process of
// its own with its arguments handed over as they are (no shell), and collects
// how each ended and what it wrote. One that hangs or crashes costs only its
// own place: the others go on. Once a stop descriptor is readable (the
// command line's termination descriptor: SIGINT or SIGTERM came) nothing
// more starts, and those still running are handed SIGTERM.

#include <string>
#include <vector>

struct ChildRun {
  std::vector<std::string> argv;  // argv[0]: the program's path
};

struct ChildEnd {
  int status = -1;           // the exit status; -1 when it did not start or ended by a signal
  int signal = 0;            // the signal that ended it, 0 for none
  std::string out;           // standard output, at most kChildOutputLimit bytes
  std::string err;           // standard error, the same
  std::string startFailure;  // why no process could be made for it; empty when one was
};

inline constexpr std::size_t kChildOutputLimit = 64 * 1024;
// A program that could not be run ends with this status and this line,
// followed by its path, on its standard error.
inline constexpr int kChildNotStarted = 127;
inline constexpr const char* kChildStartFailure = "cannot be run: ";

// The ends in the order of runs. atATime is at least 1; stopFd -1: none.
std::vector<ChildEnd> RunChildren(const std::vector<ChildRun>& runs, unsigned atATime,
                                  int stopFd = -1);

// This program's own executable, to run again for each sensor.
std::string OwnExecutable();
