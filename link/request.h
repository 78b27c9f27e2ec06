#pragma once
// One request to the sensor and its reply: the way every operation talks to
// the sensor. The frame is built in szWriteBuf and head, the reply arrives in
// szReadBuf (data from byte 8) and head.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/frame.h"

// Sends order with argument and data and waits for the reply. 1 when a valid
// reply arrived, -1 when not (the reason in szStatus); head then holds the
// reply's order, argument, length and data check byte. While another exchange
// waits nothing is built or sent and the result is -1.
int Request(std::uint8_t order, std::uint16_t argument, std::span<const std::uint8_t> data = {});

// A request whose reply carries a record of size bytes. 1 only when the reply
// brought at least that many: a shorter one would leave the record's end to
// zeros. Bytes beyond the record are the firmware's business and are left alone.
int RequestRecord(std::uint8_t order, std::uint16_t argument, std::size_t size);

// The first N data bytes of the last reply.
template <std::size_t N>
std::span<const std::uint8_t, N> ReplyData() {
  static_assert(N <= FRAME_MAX_DATA, "a reply carries at most FRAME_MAX_DATA bytes");
  return std::span<const std::uint8_t, N>(szReadBuf.data() + FRAME_HEADER_SIZE, N);
}
