/*
 * Keeps unparsed bytes packed at the front of a fixed buffer: Append adds at the tail, Next takes
 * frames from the head, and Drop shifts the remainder down. One read can bring several frames, so
 * Next has to be called until it returns false.
 */
#include "link/frame_stream.h"

#include <algorithm>
#include <cstring>

#include "common/little_endian.h"
#include "link/frame_observer.h"

void FrameStream::Append(std::span<const std::uint8_t> bytes) {
  // A block that fills the buffer alone replaces everything held, and only its last kCapacity
  // bytes count.
  if (bytes.size() >= kCapacity) {
    bytes = bytes.last(kCapacity);
    size_ = 0;
  } else if (size_ + bytes.size() > kCapacity) {
    Drop(size_ + bytes.size() - kCapacity);
  }
  std::ranges::copy(bytes, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += bytes.size();
}

void FrameStream::Drop(std::size_t count) {
  count = std::min(count, size_);
  // Source and target overlap, which memmove allows and memcpy does not.
  std::memmove(bytes_.data(), bytes_.data() + count, size_ - count);
  size_ -= count;
}

bool FrameStream::Next(FrameHeader& header, std::span<std::uint8_t> data) {
  for (;;) {
    const auto start =
        std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_), FRAME_START);
    // With no start byte found, start is the end of the held bytes and all of them go.
    Drop(static_cast<std::size_t>(start - bytes_.begin()));
    if (size_ < FRAME_HEADER_SIZE) return false;
    const std::span<const std::uint8_t> held(bytes_.data(), size_);
    if (!HeaderBytesValid(held.first<FRAME_HEADER_SIZE>())) {
      // Noise that happens to hold a start byte: look for the next one.
      Drop(1);
      continue;
    }
    const std::uint16_t length = LoadLe16(held, 4);
    if (size_ < FRAME_HEADER_SIZE + length) return false;
    if (crc8Update(held, FRAME_HEADER_SIZE, length) != held[6]) {
      // A header by chance, or a damaged frame: a true frame may start inside it.
      Drop(1);
      continue;
    }
    if (frameObserver != nullptr) {
      FrameEvent event;
      event.time = FrameClockNow();
      event.direction = FrameDirection::ByItself;
      event.outcome = FrameOutcome::ByItself;
      event.headerCheck = FrameCheck::Good;
      event.dataCheck = length > 0 ? FrameCheck::Good : FrameCheck::NotMade;
      event.bytes = held.first(FRAME_HEADER_SIZE + length);
      frameObserver(event);
    }
    header = FrameHeader{FRAME_START, held[1], LoadLe16(held, 2), length, held[6], held[7]};
    const std::size_t n = std::min<std::size_t>(length, data.size());
    std::copy_n(held.begin() + FRAME_HEADER_SIZE, n, data.begin());
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), std::uint8_t{0});
    // Must come last: held and the bytes shown to the observer point into the buffer that Drop
    // shifts.
    Drop(FRAME_HEADER_SIZE + length);
    return true;
  }
}
