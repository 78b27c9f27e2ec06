/*
 * Payloads sit in a deque, oldest in front; both ways in check the capacity first, so the size
 * never exceeds it and every payload given up is counted.
 */
#include "publish/record_queue.h"

#include <utility>

void RecordQueue::Push(std::string payload) {
  if (payloads_.size() >= capacity_) {
    payloads_.pop_front();
    ++dropped_;
  }
  payloads_.push_back(std::move(payload));
}

std::optional<std::string> RecordQueue::Pop() {
  if (payloads_.empty()) return std::nullopt;
  std::string payload = std::move(payloads_.front());
  payloads_.pop_front();
  return payload;
}

void RecordQueue::Requeue(std::string payload) {
  // The returned payload is older than all those waiting, so it is the one to go.
  if (payloads_.size() >= capacity_) {
    ++dropped_;
    return;
  }
  payloads_.push_front(std::move(payload));
}
