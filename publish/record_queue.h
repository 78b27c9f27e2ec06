#pragma once
// The records waiting for the broker, oldest first, at most a given number:
// when it is full the oldest gives way and is counted. Not locked: its owner
// guards it.
//
// Each payload may carry a number of its owner's (the connection to the
// broker it arrived during, for a publisher that marks records sent on a
// later one); it stays with the payload when it is handed back.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

struct QueuedRecord {
  std::string payload;
  std::uint64_t tag = 0;
};

class RecordQueue {
 public:
  explicit RecordQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // Adds a payload at the end; a full queue drops its oldest first.
  void Push(std::string payload, std::uint64_t tag = 0);
  // Puts a payload taken out back in front, as the oldest; a full queue drops it.
  void Requeue(std::string payload, std::uint64_t tag = 0);
  // The oldest payload, taken out; nothing when the queue is empty.
  std::optional<std::string> Pop();
  // The same with its tag.
  std::optional<QueuedRecord> Take();

  [[nodiscard]] std::size_t size() const { return payloads_.size(); }
  [[nodiscard]] bool empty() const { return payloads_.empty(); }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  // Payloads dropped since the queue was made.
  [[nodiscard]] std::uint64_t dropped() const { return dropped_; }

 private:
  std::size_t capacity_;
  std::deque<QueuedRecord> payloads_;
  std::uint64_t dropped_ = 0;
};
