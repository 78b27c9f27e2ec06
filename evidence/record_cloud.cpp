/*
 * Holds the newest records in a ring and hands them out by age. Add appends until the capacity is
 * reached and then overwrites at next_, which from then on marks the oldest record. At and Records
 * turn ring positions into age order, and SetCapacity and LastSeconds build on them. CloudSink
 * feeds the ring through Add.
 */
#include "evidence/record_cloud.h"

#include <algorithm>
#include <chrono>

RecordCloud::RecordCloud(std::size_t capacity) : capacity_(capacity) {}

void RecordCloud::Add(const EvidenceRecord& record) {
  ++added_;
  // Returning here also keeps the modulo below from dividing by zero.
  if (capacity_ == 0) return;
  // The ring grows up to its capacity, then the newest takes the oldest's place.
  if (ring_.size() < capacity_) {
    ring_.push_back(record);
  } else {
    ring_[next_] = record;
  }
  next_ = (next_ + 1) % capacity_;
  size_ = ring_.size();
}

void RecordCloud::Clear() {
  ring_.clear();
  next_ = 0;
  size_ = 0;
  added_ = 0;
  kinds_ = {};
}

void RecordCloud::SetCapacity(std::size_t capacity) {
  if (capacity == capacity_) return;
  // The copy is oldest first, which puts the oldest at index 0, where At and Records expect it
  // while the ring is not full.
  std::vector<EvidenceRecord> kept = Records();
  if (kept.size() > capacity) {
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(capacity));
  }
  ring_ = std::move(kept);
  capacity_ = capacity;
  size_ = ring_.size();
  // The first free slot, or 0 when full, where the oldest lies: 5 records kept give 5 with a
  // capacity of 8 and 0 with one of 5.
  next_ = capacity_ == 0 ? 0 : size_ % capacity_;
}

void RecordCloud::Fill(std::span<const EvidenceRecord> records, EvidenceKinds kinds) {
  const std::size_t kept = std::min(records.size(), capacity_);
  ring_.assign(records.end() - static_cast<std::ptrdiff_t>(kept), records.end());
  size_ = ring_.size();
  next_ = capacity_ == 0 ? 0 : size_ % capacity_;
  // What is drawn has changed even when as many records came as were there.
  added_ += records.size() == 0 ? 1 : records.size();
  kinds_ = kinds;
}

// i must be below Size(), and an empty cloud has no valid i. With a capacity of 3 and next_ at 1,
// At(0) is ring_[1] and At(2) wraps to ring_[0].
const EvidenceRecord& RecordCloud::At(std::size_t i) const {
  const std::size_t oldest = size_ < capacity_ ? 0 : next_;
  return ring_[(oldest + i) % size_];
}

std::vector<EvidenceRecord> RecordCloud::Records() const {
  std::vector<EvidenceRecord> out;
  out.reserve(size_);
  const std::size_t oldest = size_ < capacity_ ? 0 : next_;
  out.insert(out.end(), ring_.begin() + static_cast<std::ptrdiff_t>(oldest), ring_.end());
  out.insert(out.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(oldest));
  return out;
}

std::vector<EvidenceRecord> RecordCloud::LastSeconds(double seconds) const {
  std::vector<EvidenceRecord> out;
  if (size_ == 0) return out;
  // Ages count back from the record added last, not from the clock, so a loop that has stopped
  // keeps its last seconds.
  const auto newest = At(size_ - 1).arrival;
  for (std::size_t i = 0; i < size_; ++i) {
    const EvidenceRecord& r = At(i);
    if (std::chrono::duration<double>(newest - r.arrival).count() <= seconds) out.push_back(r);
  }
  return out;
}

void CloudSink::OnRecord(const RecordEvent& event) {
  cloud_.Add(EvidenceOf(event.record, event.arrival));
}
