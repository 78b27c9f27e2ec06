#pragma once
// The control channel's text commands: one line in, one line out ("OK ..." or
// "ERR ..."). Tests use them to script faults, change the sensor's identity
// and look at its state.

#include <string>
#include <string_view>

#include "sim/sim_core.h"

namespace sim {

inline constexpr std::size_t kMaxControlLine = 4096;

std::string ExecuteControl(SimCore& core, std::string_view line);

// Upper-case hex of the bytes, two digits each, no separator.
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace sim
