#pragma once
// The last frames that went over the line, as the frame observer saw them:
// a ring of fixed-size records, filled without allocating, so that keeping
// it costs a live loop no more than a copy of each frame's first bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/frame_observer.h"

// Bytes of each frame the log keeps: the 8-byte header and 512 data bytes,
// the whole of every frame the program sends or asks for. Longer frames are
// kept cut.
inline constexpr std::size_t FRAME_LOG_BYTES = 8 + 512;

struct FrameRecord {
  std::int64_t time = 0;        // FrameClockNow's clock, nanoseconds
  std::int64_t roundTrip = -1;  // nanoseconds; -1: none
  FrameDirection direction = FrameDirection::Sent;
  FrameOutcome outcome = FrameOutcome::Sent;
  FrameCheck headerCheck = FrameCheck::NotMade;
  FrameCheck dataCheck = FrameCheck::NotMade;
  std::uint16_t size = 0;  // bytes of the frame sent or arrived; the first FRAME_LOG_BYTES are kept
  std::array<std::uint8_t, FRAME_LOG_BYTES> bytes{};

  [[nodiscard]] std::size_t KeptBytes() const {
    return size < FRAME_LOG_BYTES ? size : FRAME_LOG_BYTES;
  }
};

class FrameLog {
 public:
  static constexpr std::size_t kCapacity = 10000;

  // Takes its room for kCapacity records at once.
  FrameLog();

  // Keeps the frame; the oldest gives way once kCapacity are kept.
  void Add(const FrameEvent& event);
  // Forgets every frame; times count from now on.
  void Clear();

  // Frames are numbered in the order they came, from 0 when the log began;
  // the numbers go on across a clear. Kept are First() .. End() - 1.
  [[nodiscard]] std::uint64_t First() const { return end_ - size_; }
  [[nodiscard]] std::uint64_t End() const { return end_; }
  [[nodiscard]] std::size_t Size() const { return size_; }
  // The frame of that number, or nullptr when it is not kept.
  [[nodiscard]] const FrameRecord* Find(std::uint64_t number) const;

  // Time zero of the times shown: when the log began or was last cleared.
  [[nodiscard]] std::int64_t Epoch() const { return epoch_; }

 private:
  std::vector<FrameRecord> ring_;
  std::size_t size_ = 0;
  std::uint64_t end_ = 0;
  std::int64_t epoch_ = 0;
};
