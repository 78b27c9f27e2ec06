#pragma once
// The one path of the sensor layer's orders onto the line: a request and its
// reply, with the failure told by kind. Every order of sensor/ goes this way.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sensor/answer.h"

// A reply as it came: its order (the sensor may answer under another order
// than asked), argument and announced length, and the receive buffer behind
// the header: `length` bytes from the sensor, zeros after them. data stays
// valid until the next exchange on the line.
struct Reply {
  std::uint8_t order = 0;
  std::uint16_t argument = 0;
  std::uint16_t length = 0;
  std::span<const std::uint8_t> data;
};

// Sends order with argument and data and waits for the reply. A reply that
// announces fewer than `atLeast` data bytes fails as BadReply: a record cut
// short would leave its end to zeros. On failure the text is what the
// exchange left in szStatus.
Answer<Reply> Ask(std::uint8_t order, std::uint16_t argument,
                  std::span<const std::uint8_t> data = {}, std::size_t atLeast = 0);
