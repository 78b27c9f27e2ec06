#pragma once
// Cuts the byte stream from the client into requests. Bytes that cannot start
// a valid header are skipped until the next 0x55 that does; a request whose
// data check byte is wrong, or whose announced length no frame can hold, is
// reported as damaged at once. Skipped bytes and an unfinished request are
// reported as damaged only when the line then stays quiet (Expire), so noise in
// front of a good request costs that request nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/frames.h"

namespace sim {

struct Request {
  std::uint8_t order = 0;
  std::uint16_t argument = 0;
  Bytes data;
};

struct ParsedEvent {
  bool damaged = false;  // true: answer with an error reply, argument 2
  Request request;       // valid when not damaged
};

class RequestParser {
 public:
  std::vector<ParsedEvent> Feed(std::span<const std::uint8_t> bytes);

  // The line went quiet: anything pending is a damaged request. Clears the state.
  bool Expire();

  // True while bytes are held or skipped bytes await their verdict.
  [[nodiscard]] bool Pending() const { return !buf_.empty() || skipped_; }
  void Reset();

 private:
  void Drop(std::size_t count);

  Bytes buf_;
  bool skipped_ = false;
};

}  // namespace sim
