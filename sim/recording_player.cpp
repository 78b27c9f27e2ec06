#include "sim/recording_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sim {

namespace {

bool IsRequest(const CapturedFrame& f) {
  return f.kind == CapturedKind::Sent;
}

// A reply that came whole came when the program had it; what a wait gave up
// on had come by then at the latest, and goes at once.
bool CameWhenTold(const CapturedFrame& f) {
  if (f.kind == CapturedKind::ByItself) return true;
  switch (f.outcome) {
    case FrameOutcome::Answered:
    case FrameOutcome::ErrorReply:
    case FrameOutcome::Late:
    case FrameOutcome::BadData:
      return true;
    default:
      return false;
  }
}

std::uint16_t Argument(const CapturedFrame& f) {
  return static_cast<std::uint16_t>(f.bytes[2] | (f.bytes[3] << 8));
}

}  // namespace

RecordingPlayer::RecordingPlayer(std::vector<CapturedFrame> frames, double speed, bool cut)
    : frames_(std::move(frames)), speed_(speed > 0.0 ? speed : 0.0), cut_(cut) {}

SendPlan RecordingPlayer::Answer(const ParsedEvent& event, std::string& why) {
  why.clear();
  if (event.damaged) {
    why = "not in the recording: a damaged request";
    return {};
  }
  const Request& r = event.request;
  const auto from = frames_.begin() + static_cast<std::ptrdiff_t>(cursor_);
  const auto match = std::find_if(from, frames_.end(), [&](const CapturedFrame& f) {
    return IsRequest(f) && f.bytes.size() >= 4 && f.bytes[1] == r.order &&
           Argument(f) == r.argument;
  });
  if (match == frames_.end()) {
    const bool anyLeft = std::any_of(from, frames_.end(), IsRequest);
    why = anyLeft ? "not in the recording: order " + std::to_string(r.order) + " argument " +
                        std::to_string(r.argument)
          : cut_ ? "the recording has ended (cut short behind its last whole frame)"
                 : "the recording has ended";
    return {};
  }
  SendPlan plan;
  const std::int64_t sentAt = match->microseconds;
  std::int64_t last = sentAt;
  bool gaveUp = false;  // the program's wait for this answer ran out
  auto it = match + 1;
  for (; it != frames_.end() && !IsRequest(*it); ++it) {
    if (it->kind == CapturedKind::Received && it->outcome == FrameOutcome::Timeout) gaveUp = true;
    if (it->kind == CapturedKind::Note || it->bytes.empty()) continue;
    if (it->kind == CapturedKind::Stray) {
      // Stamped when the program threw it away before its next request, not
      // when it came: it had come by then, behind what came before it, and
      // goes with that in one write. With a pause of its own, a client
      // quicker than the program was could send its next request first and
      // take it for the answer. What came after the wait had run out cannot
      // be shown to a client that waits as long without becoming the answer
      // the program never had: it is not sent.
      if (!gaveUp && !plan.empty()) {
        plan.back().bytes.insert(plan.back().bytes.end(), it->bytes.begin(), it->bytes.end());
      }
      continue;
    }
    const std::int64_t at = std::max(last, CameWhenTold(*it) ? it->microseconds : sentAt);
    const int delayMs =
        speed_ > 0.0
            ? static_cast<int>(std::lround(static_cast<double>(at - last) / 1000.0 / speed_))
            : 0;
    if (delayMs == 0 && !plan.empty()) {
      // What came at once goes in one write, as the sensor's bytes came in
      // one piece: written apart, a loaded machine can let the program take
      // the first, finish its exchange and send its next request before the
      // rest comes, which it would then read as the next answer -- a reply
      // the live program saw thrown away behind the one it took.
      plan.back().bytes.insert(plan.back().bytes.end(), it->bytes.begin(), it->bytes.end());
    } else {
      plan.push_back({delayMs, Bytes(it->bytes.begin(), it->bytes.end()), false, -1});
    }
    last = at;
  }
  cursor_ = static_cast<std::size_t>(it - frames_.begin());
  if (plan.empty() && it == frames_.end()) {
    why = cut_ ? "the recording has ended (cut short behind its last whole frame)"
               : "the recording has ended";
  }
  ++answered_;
  return plan;
}

}  // namespace sim
