/*
 * Keeps recent frame events in a ring where a new record overwrites the oldest once kCapacity are
 * held; end_ numbers the records, and a number modulo kCapacity is its slot.
 */
#include "link/frame_log.h"

#include <algorithm>

#include "link/frame.h"

static_assert(FRAME_LOG_BYTES == FRAME_HEADER_SIZE + 512,
              "a header and the longest data asked for");

FrameLog::FrameLog() : ring_(kCapacity), epoch_(FrameClockNow()) {}

void FrameLog::Add(const FrameEvent& event) {
  FrameRecord& r = ring_[end_ % kCapacity];
  r.time = event.time;
  r.roundTrip = event.roundTrip;
  r.direction = event.direction;
  r.outcome = event.outcome;
  r.headerCheck = event.headerCheck;
  r.dataCheck = event.dataCheck;
  // Clamped, since a plain cast would turn 65536 into 0.
  r.size = static_cast<std::uint16_t>(std::min<std::size_t>(event.bytes.size(), UINT16_MAX));
  std::copy_n(event.bytes.begin(), r.KeptBytes(), r.bytes.begin());
  ++end_;
  if (size_ < kCapacity) ++size_;
}

// Leaves end_ alone, so numbering continues and no record number is used twice.
void FrameLog::Clear() {
  size_ = 0;
  epoch_ = FrameClockNow();
}

const FrameRecord* FrameLog::Find(std::uint64_t number) const {
  if (number < First() || number >= end_) return nullptr;
  return &ring_[number % kCapacity];
}
