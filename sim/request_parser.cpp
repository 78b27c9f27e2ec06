/*
 * Collects incoming bytes in a buffer and cuts complete requests off its front. Each round of Feed
 * either drops bytes and goes on, or stops because the header or the data is still incomplete; the
 * rest then waits for the next Feed or for Expire.
 */
#include "sim/request_parser.h"

#include <algorithm>

namespace sim {

std::vector<ParsedEvent> RequestParser::Feed(std::span<const std::uint8_t> bytes) {
  std::vector<ParsedEvent> events;
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
  for (;;) {
    const auto start = std::find(buf_.begin(), buf_.end(), kStartByte);
    if (start != buf_.begin()) {
      skipped_ = true;
      Drop(static_cast<std::size_t>(start - buf_.begin()));
    }
    if (buf_.size() < kHeaderSize) {
      break;
    }
    const std::span<const std::uint8_t> view(buf_);
    if (!HeaderValid(view)) {
      skipped_ = true;
      // Only the start byte goes, since the real header may begin within the bytes just tested.
      Drop(1);
      continue;
    }
    const FrameHeader head = DecodeHeader(view);
    if (head.length > kMaxFrameData) {
      events.push_back({.damaged = true, .request = {}});
      skipped_ = false;
      // The length cannot be believed, so only the header is dropped and the bytes after it are
      // searched for a new start.
      Drop(kHeaderSize);
      continue;
    }
    if (buf_.size() < kHeaderSize + head.length) {
      break;
    }
    const auto data = view.subspan(kHeaderSize, head.length);
    // The data check byte of a request without data is not examined: the header
    // check byte already covers it.
    if (head.length > 0 && Crc8(data) != head.data_check) {
      events.push_back({.damaged = true, .request = {}});
    } else {
      // The data is copied because the view into buf_ ends with the Drop below.
      events.push_back({.damaged = false,
                        .request = {head.order, head.argument, Bytes(data.begin(), data.end())}});
    }
    skipped_ = false;
    Drop(kHeaderSize + head.length);
  }
  return events;
}

bool RequestParser::Expire() {
  const bool damaged = Pending();
  Reset();
  return damaged;
}

void RequestParser::Reset() {
  buf_.clear();
  skipped_ = false;
}

void RequestParser::Drop(std::size_t count) {
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace sim
