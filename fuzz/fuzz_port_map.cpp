// Feeds arbitrary text to the serial port map parser: whatever a mapping file
// holds, only ports 1 to 256 with absolute device paths come out.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/port_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [port, device] : ParseSerialPortMap(text)) {
    if (port < SERIAL_PORT_MIN || port > SERIAL_PORT_MAX) std::abort();
    if (device.empty() || device.front() != '/') std::abort();
    if (device.find('\n') != std::string::npos || device.find('#') != std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
