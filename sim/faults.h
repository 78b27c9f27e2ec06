#pragma once
// Faults on demand: rules that make the sensor misbehave on its next frames
// (the kinds of FaultKinds(): drop, delay, corrupt, refuse, split, mislabel,
// prefix with garbage, answer with a longer record, hang up), on every
// matching frame or at random, and the send plan that carries a frame out
// with the faults applied.

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/frames.h"

namespace sim {

enum class FaultKind {
  kDrop,
  kDelay,
  kCorruptHeader,
  kCorruptData,
  kError,
  kChunks,
  kBytewise,
  kLength,
  kGarbage,
  kPad,
  kClose,
  kRelabel,
};

// One kind of fault as a rule names it: the value that must follow the name,
// the options only this kind takes, and what it does to a reply. The parser,
// the usage text, the control socket's help and its errors all read this table.
struct FaultKindInfo {
  FaultKind kind;
  std::string_view name;
  std::string_view value;  // what follows the name ("MS", "N"); empty: nothing
  int lo;                  // the value's range (for "chunks": of each size)
  int hi;
  std::string_view options;  // "[pause MS]" for the kinds that split a reply
  std::string_view meaning;
};
std::span<const FaultKindInfo> FaultKinds();
// "delay MS", "chunks SIZES [pause MS]": the name with its arguments.
std::string FaultSynopsis(const FaultKindInfo& kind);
// "drop, delay, corrupt-header, ...": every name in the table's order.
std::string FaultKindNames();

struct FaultRule {
  FaultKind kind = FaultKind::kDrop;
  int value = 0;  // milliseconds, error argument, announced length, garbage or pad count, order
  std::vector<int> chunks;
  int pause_ms = 0;
  int count = 1;   // frames it applies to; 0 = until cleared ("always")
  int order = -1;  // only frames answering this order; -1 = any
  // "random P [seed S]": each matching frame meets the fault with probability
  // P percent, drawn from a generator seeded with S, so a run can be repeated.
  // Such a rule stays until cleared unless a count limits its hits.
  double percent = 0.0;  // 0: every matching frame
  std::uint32_t seed = 1;
  std::minstd_rand draw{1};
  std::uint64_t injected = 0;  // frames it has hit so far
};

// Parses a rule such as "delay 500 count 2", "error 7 order 10 always" or
// "corrupt-data order 8 random 0.5 seed 7".
std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string& error);
std::string Describe(const FaultRule& rule);

// The faults that apply to one frame, merged from every matching rule.
struct ActiveFaults {
  bool drop = false;
  bool close = false;
  bool corrupt_header = false;
  bool corrupt_data = false;
  int delay_ms = 0;
  std::optional<std::uint16_t> error;
  std::optional<std::uint16_t> length;
  int garbage = 0;
  int pad = 0;
  std::optional<std::uint8_t> relabel;
  std::vector<int> chunks;
  bool bytewise = false;
  int pause_ms = 0;
};

class FaultList {
 public:
  static constexpr std::size_t kMaxRules = 64;

  bool Add(FaultRule rule);  // false when the list is full
  void Clear() { rules_.clear(); }
  // The faults for the next frame answering `order`; uses up one count of each matching rule.
  ActiveFaults Take(int order);
  [[nodiscard]] const std::vector<FaultRule>& rules() const { return rules_; }

 private:
  std::vector<FaultRule> rules_;
};

// One piece of output: wait, write the bytes, then optionally hang up or
// switch the line's baud rate.
struct SendStep {
  int delay_ms = 0;
  Bytes bytes;
  bool close_after = false;
  int baud_after = -1;
};
using SendPlan = std::vector<SendStep>;

// The plan for one frame with the faults applied (an error fault is the
// caller's business: it replaces the answer before this is called).
SendPlan ShapeFrame(Bytes frame, const ActiveFaults& faults, int baud_after = -1);

}  // namespace sim
