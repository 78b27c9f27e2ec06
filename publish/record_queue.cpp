/*
 * A bounded double-ended queue: new payloads enter at the back, and both ways of taking one out go
 * through Take at the front.
 */
#include "publish/record_queue.h"

#include <utility>

void RecordQueue::Push(std::string payload, std::uint64_t tag) {
  if (payloads_.size() >= capacity_) {
    payloads_.pop_front();
    ++dropped_;
  }
  payloads_.push_back({std::move(payload), tag});
}

std::optional<QueuedRecord> RecordQueue::Take() {
  if (payloads_.empty()) return std::nullopt;
  QueuedRecord record = std::move(payloads_.front());
  payloads_.pop_front();
  return record;
}

std::optional<std::string> RecordQueue::Pop() {
  std::optional<QueuedRecord> record = Take();
  if (!record) return std::nullopt;
  return std::move(record->payload);
}

void RecordQueue::Requeue(std::string payload, std::uint64_t tag) {
  // The returned payload is older than those waiting, so it is the one to go. Several must come
  // back newest first to keep their order.
  if (payloads_.size() >= capacity_) {
    ++dropped_;
    return;
  }
  payloads_.push_front({std::move(payload), tag});
}
