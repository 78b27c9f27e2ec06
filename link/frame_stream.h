#pragma once
// Frames the sensor sends by itself (trigger mode) arrive as a plain byte
// stream: split across reads, several in one read, or behind noise. The
// stream collects the bytes and hands out each whole, valid frame once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/frame.h"

class FrameStream {
 public:
  // Room for one frame of the largest size still waiting for its end and
  // the bytes of one more read behind it.
  static constexpr std::size_t kCapacity = 2 * FRAME_BUFFER_SIZE;

  // Adds received bytes. When they do not fit, the oldest bytes give way:
  // they can no longer start a frame anyway.
  void Append(std::span<const std::uint8_t> bytes);

  // The next frame whose header and data check out, with the bytes before it
  // thrown away. Its data go into data (cut to data's size, the rest of data
  // zeroed). false when no whole frame is there yet; the bytes of a frame
  // under way stay until the rest arrives. The frame observer
  // (link/frame_observer.h) sees each frame handed out.
  bool Next(FrameHeader& header, std::span<std::uint8_t> data);

  void Clear() { size_ = 0; }
  [[nodiscard]] std::size_t Pending() const { return size_; }

 private:
  void Drop(std::size_t count);

  std::array<std::uint8_t, kCapacity> bytes_{};
  std::size_t size_ = 0;
};
