// A recording played back as the line.

#include "link/replay_transport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "common/little_endian.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/line_wait.h"

namespace {

constexpr std::string_view kTextEnded = "END OF THE RECORDING!";

// Where a request's reply came in the recording, as far as playing it back
// goes. A reply that came whole (or whole but refused or damaged in its data)
// came when the exchange had it; what a wait gave up on, or a damaged header
// with what followed it, had come by then at the latest, and is played at
// once: the wait then ends as it ended in the recording.
bool CameWhenTold(FrameOutcome outcome) {
  switch (outcome) {
    case FrameOutcome::Answered:
    case FrameOutcome::ErrorReply:
    case FrameOutcome::Late:
    case FrameOutcome::BadData:
    case FrameOutcome::Stray:
    case FrameOutcome::ByItself:
      return true;
    default:
      return false;
  }
}

// Orders that change what the sensor holds or how it talks: a recording
// cannot take them, and answering them from one would tell the program the
// change was made.
bool ChangesTheSensor(std::uint8_t order) {
  switch (order) {
    case ORD_SEND_RAM:
    case ORD_SEND_EE:
    case ORD_TEACH:
    case ORD_RESET:
    case ORD_VTHD_RAM:
    case ORD_VTHD_EE:
    case ORD_XFLASH_ERASE:
    case ORD_XFLASH_WRITE:
    case ORD_BAUDRATE:
      return true;
    default:
      return false;
  }
}

bool IsRequest(const CapturedFrame& frame) {
  return frame.kind == CapturedKind::Sent;
}

bool OnTheLine(const CapturedFrame& frame) {
  return frame.kind != CapturedKind::Sent && frame.kind != CapturedKind::Note &&
         !frame.bytes.empty();
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ReplayTransport::ReplayTransport(std::vector<CapturedFrame> frames, ReplayOptions options)
    : frames_(std::move(frames)), options_(std::move(options)) {
  if (!(options_.speed > 0.0)) options_.speed = 0.0;
  pinClock_ = Seconds();
  // What the sensor sent before the first request comes at its time too.
  ScheduleAfter(frames_.size());
}

double ReplayTransport::Seconds() const {
  return options_.speed > 0.0 ? SteadySeconds() : virtualClock_;
}

std::int64_t ReplayTransport::RecordedNow() const {
  const double factor = options_.speed > 0.0 ? options_.speed : 1.0;
  return pinRecorded_ + std::llround((Seconds() - pinClock_) * factor * 1e6);
}

void ReplayTransport::ScheduleAfter(std::size_t sent) {
  // sent == frames_.size(): from the recording's start, before any request.
  const bool start = sent == frames_.size();
  const std::int64_t sentAt = start ? 0 : frames_[sent].microseconds;
  std::size_t i = start ? 0 : sent + 1;
  std::int64_t last = sentAt;
  for (; i < frames_.size() && !IsRequest(frames_[i]); ++i) {
    const CapturedFrame& frame = frames_[i];
    if (!OnTheLine(frame)) continue;
    const bool stray = frame.kind == CapturedKind::Stray;
    const FrameOutcome outcome = stray ? FrameOutcome::Stray : frame.outcome;
    const std::int64_t at = CameWhenTold(outcome) ? frame.microseconds : sentAt;
    last = std::max(last, at);
    deliveries_.push_back({last, frame.bytes, 0});
    if (frame.kind == CapturedKind::Received && outcome != FrameOutcome::Late &&
        outcome != FrameOutcome::Stray) {
      replyAt_ = frame.microseconds;
    }
  }
  cursor_ = i;
}

void ReplayTransport::Refuse(std::string text) {
  refusal_ = LineFailure::NotRecorded;
  refusalText_ = std::move(text);
}

int ReplayTransport::Write(std::span<const std::uint8_t> bytes) {
  refusal_ = LineFailure::None;
  refusalText_.clear();
  if (!open_) return -1;
  const int written = static_cast<int>(bytes.size());
  if (bytes.size() < 4) {
    Refuse("not in the recording: a request of " + std::to_string(bytes.size()) + " bytes");
    return written;
  }
  const std::uint8_t order = bytes[1];
  const std::uint16_t argument = LoadLe16(bytes, 2);
  if (ChangesTheSensor(order)) {
    Refuse("refused during a replay: order " + std::to_string(order) + " would change the sensor");
    return written;
  }
  const auto same = [&](const CapturedFrame& f) {
    return IsRequest(f) && f.bytes.size() >= 4 && f.bytes[1] == order &&
           LoadLe16(std::span<const std::uint8_t>(f.bytes), 2) == argument;
  };
  const auto from = frames_.begin() + static_cast<std::ptrdiff_t>(cursor_);
  const auto match = std::find_if(from, frames_.end(), same);
  const bool anyLeft = std::any_of(from, frames_.end(), IsRequest);
  // A request whose reply the recording does not hold at all (it ends
  // behind it) is past its end too.
  bool replied = false;
  bool later = false;
  if (match != frames_.end()) {
    for (auto it = match + 1; it != frames_.end(); ++it) {
      if (IsRequest(*it)) {
        later = true;
        break;
      }
      if (it->kind == CapturedKind::Received && it->outcome != FrameOutcome::Stray) replied = true;
    }
  }
  if (!anyLeft || (match != frames_.end() && !replied && !later)) {
    Refuse(options_.cut ? "the recording has ended (cut short behind its last whole frame)"
                        : "the recording has ended");
    cursor_ = frames_.size();
    return written;
  }
  if (match == frames_.end()) {
    Refuse("not in the recording: order " + std::to_string(order) + " argument " +
           std::to_string(argument));
    return written;
  }
  // What was due before this request the program has just thrown away, and
  // what the recording held before it is passed over.
  deliveries_.clear();
  const auto index = static_cast<std::size_t>(match - frames_.begin());
  pinRecorded_ = frames_[index].microseconds;
  pinClock_ = Seconds();
  ScheduleAfter(index);
  ++answered_;
  return written;
}

std::vector<std::uint8_t> ReplayTransport::Discard() {
  std::vector<std::uint8_t> thrown;
  while (!deliveries_.empty() && Due(deliveries_.front())) {
    const Delivery& d = deliveries_.front();
    thrown.insert(thrown.end(), d.bytes.begin() + static_cast<std::ptrdiff_t>(d.taken),
                  d.bytes.end());
    deliveries_.pop_front();
  }
  return thrown;
}

int ReplayTransport::Read(std::span<std::uint8_t> into) {
  if (!open_ || into.empty() || deliveries_.empty()) return 0;
  // As fast as the program asks: outside an exchange (the sensor's own
  // frames, taken by a loop of the program's), the next one is there when asked.
  if (options_.speed == 0.0 && !ExchangeInProgress() && !Due(deliveries_.front())) {
    Advance(1e9);
  }
  std::size_t n = 0;
  while (n < into.size() && !deliveries_.empty() && Due(deliveries_.front())) {
    Delivery& d = deliveries_.front();
    const std::size_t count = std::min(into.size() - n, d.bytes.size() - d.taken);
    std::copy_n(d.bytes.begin() + static_cast<std::ptrdiff_t>(d.taken), count, into.begin() + n);
    d.taken += count;
    n += count;
    if (d.taken == d.bytes.size()) deliveries_.pop_front();
  }
  return static_cast<int>(n);
}

void ReplayTransport::Advance(double step) {
  // Never less than a microsecond: the clock must move on, whatever is left
  // of a wait (a wait's rest can be far below what the clock resolves).
  step = step > 1e-6 ? step : 1e-6;
  if (!deliveries_.empty() && !Due(deliveries_.front())) {
    const double dueIn = static_cast<double>(deliveries_.front().at - RecordedNow()) / 1e6;
    // A hair past it, so that the delivery is due however the clock rounds.
    if (dueIn < step) step = std::max(dueIn, 0.0) + 1e-7;
  }
  virtualClock_ += step;
}

void ReplayTransport::Wait(double seconds) {
  if (options_.speed == 0.0) {
    // Events still run (the window repaints, the front end's timers fire);
    // the waiting itself takes no time.
    LineWaitFor(0.0);
    Advance(seconds);
    return;
  }
  double wait = seconds;
  if (!deliveries_.empty()) {
    const double dueIn =
        static_cast<double>(deliveries_.front().at - RecordedNow()) / 1e6 / options_.speed;
    wait = std::min(wait, std::max(dueIn, 0.0));
  }
  LineWaitFor(wait);
}

std::string_view ReplayTransport::LostText() const {
  return kTextEnded;
}

std::optional<std::int64_t> ReplayTransport::RecordedArrival() const {
  return options_.startWallMicroseconds + replyAt_;
}

bool ReplayTransport::Ended() const {
  return cursor_ >= frames_.size() && deliveries_.empty();
}
