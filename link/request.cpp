#include "link/request.h"

#include <algorithm>

#include "link/exchange.h"

int Request(std::uint8_t order, std::uint16_t argument, std::span<const std::uint8_t> data) {
  // While another exchange waits, nothing is built and the exchange refuses at once.
  const auto length = static_cast<std::uint16_t>(std::min(data.size(), FRAME_MAX_DATA));
  FillTxBuf(order, argument, data.empty() ? nullptr : data.data(), length);
  return DataExchange(static_cast<std::uint16_t>(FRAME_HEADER_SIZE + length)) == 1 ? 1 : -1;
}

int RequestRecord(std::uint8_t order, std::uint16_t argument, std::size_t size) {
  if (Request(order, argument) != 1) return -1;
  return head.length >= size ? 1 : -1;
}
