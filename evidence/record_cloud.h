#pragma once
// The cloud: the last N records of a live loop or of a recording opened, kept
// for the teach views, their statistics, proposals and the what-if check. A
// record sink, so it fills from the one record path like every other sink.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "evidence/evidence_record.h"
#include "sensor/record_sink.h"

inline constexpr std::size_t DEFAULT_CLOUD_SIZE = 2000;

class RecordCloud {
 public:
  explicit RecordCloud(std::size_t capacity = DEFAULT_CLOUD_SIZE);

  // The oldest record goes when the cloud is full (with a capacity of 0 the
  // record is counted and not kept).
  void Add(const EvidenceRecord& record);
  // Empties the cloud; it carries every feature and the sensor's row again,
  // as a live loop's records do.
  void Clear();
  // Keeps the newest records when made smaller.
  void SetCapacity(std::size_t capacity);
  // Replaces what the cloud holds with the newest `capacity` of records, and
  // takes what they carry. Added() grows by the records handed in (by one
  // when none are), so that drawers see the change.
  void Fill(std::span<const EvidenceRecord> records, EvidenceKinds kinds);

  [[nodiscard]] std::size_t Capacity() const { return capacity_; }
  [[nodiscard]] std::size_t Size() const { return size_; }
  [[nodiscard]] bool Empty() const { return size_ == 0; }
  // Counts every record added since the last Clear (drawers compare it to
  // see whether there is anything new).
  [[nodiscard]] std::uint64_t Added() const { return added_; }
  [[nodiscard]] EvidenceKinds Kinds() const { return kinds_; }

  // Record i, from the oldest (0) to the newest (Size() - 1).
  [[nodiscard]] const EvidenceRecord& At(std::size_t i) const;
  // The records oldest first, copied out.
  [[nodiscard]] std::vector<EvidenceRecord> Records() const;
  // Those that arrived within `seconds` of the newest one.
  [[nodiscard]] std::vector<EvidenceRecord> LastSeconds(double seconds) const;

 private:
  std::vector<EvidenceRecord> ring_;
  std::size_t capacity_;
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  std::uint64_t added_ = 0;
  EvidenceKinds kinds_{};
};

// The cloud filled from a record path: every record that passes, from RUN,
// VIDEO or the recorder. Called on the loop's thread; adds and returns.
class CloudSink : public RecordSink {
 public:
  explicit CloudSink(RecordCloud& cloud) : cloud_(cloud) {}
  void OnRecord(const RecordEvent& event) override;

 private:
  RecordCloud& cloud_;
};
