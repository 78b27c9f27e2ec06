#pragma once
// The simulator's command line.

#include <optional>
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/sensor_state.h"

namespace sim {

struct Options {
  bool tcp = true;
  std::string listen = "127.0.0.1";
  int tcp_port = 5000;
  bool one_client = false;  // newcomers wait in the listen backlog while a client is served
  int release_ms = 0;       // a TCP client that has closed is let go this much later
  bool pty = false;
  std::string pty_link;
  std::string control;
  bool pace = false;
  bool taught = false;  // start with teach vectors taught on the simulated surface
  int baud_index = kDefaultBaudIndex;
  int trigger_ms = 100;
  int idle_ms = 200;
  Identity identity;
  std::vector<FaultRule> faults;
  std::string replay;  // a capture to serve instead of the simulated surface
  double speed = 1.0;  // its timing: 1 as recorded, 0 every answer at once
  bool help = false;
};

// Parses the arguments after the program name; on failure says why in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace sim
