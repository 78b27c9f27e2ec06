/*
 * Decides when a recording takes its next sample and where it comes from. A caller reads the mode
 * from the sensor, calls Start once, then Next repeatedly until RecordingComplete says so. All
 * timing hangs on one time stamp, which Start, a polled request and a received record each move
 * forward.
 */
#include "sensor/recording.h"

#include <algorithm>
#include <chrono>

#include "link/exchange.h"
#include "link/frame.h"
#include "sensor/measure.h"
#include "sensor/transfer.h"

namespace {

// Seconds on a clock that never steps; only differences count.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RecordingHeader RecordingHeaderOf(std::uint16_t mode, double increment, std::uint16_t samples) {
  if (mode == RECORD_TRIGGER) return {0.0, RECORD_MOST_SAMPLES};
  return {increment, samples};
}

Answer<std::uint16_t> ReadRecordingMode() {
  const auto set = GetParameterSet(Memory::Ram, 0);
  if (!set) return FailureOf<std::uint16_t>(set);
  Answer<std::uint16_t> mode;
  // A reply with order ORD_RAW is an evaluation record, so its bytes read as a parameter set mean
  // nothing; the order is tested before RS_232_Mode is used.
  mode.value = set.value.replyOrder == ORD_RAW ? RECORD_TRIGGER : set.value.set.RS_232_Mode;
  mode.text = set.text;
  return mode;
}

bool RecordingComplete(int count, int limit) {
  return count >= limit || count >= RECORD_MOST_SAMPLES;
}

Sampler::Sampler(double increment) : increment_(increment) {}

void Sampler::Start() {
  last_ = Now();
  // Both stores are emptied: bytes already collected in the stream and bytes still waiting outside
  // it. Either could otherwise yield an older record as the first sample.
  stream_.Clear();
  DiscardUnsolicitedBytes();
}

Answer<std::optional<EvaluationRecord>> Sampler::Next(std::uint16_t mode) {
  Answer<std::optional<EvaluationRecord>> sample;
  if (mode == RECORD_POLLED) {
    if (!PollDue()) return sample;
    // Stamped before the exchange, so its duration counts: with an increment of 1.0 and a reply
    // after 0.3 s, 0.7 s remain. A failed request also waits a full increment before the next.
    last_ = Now();
    // A reply shorter than the record fails: no line of zeros is written.
    const auto record = ReadEvaluationRecord(0);
    if (!record) return FailureOf<std::optional<EvaluationRecord>>(record);
    sample.value = record.value;
    sample.text = record.text;
  } else if (mode == RECORD_TRIGGER) {
    sample.value = TakeSentRecord(stream_);
    if (sample.value) last_ = Now();
  }
  return sample;
}

bool Sampler::PollDue() const {
  return Now() - last_ >= increment_;
}

double Sampler::SecondsUntilDue() const {
  return std::max(0.0, increment_ - (Now() - last_));
}

double Sampler::SecondsSinceLast() const {
  return Now() - last_;
}
