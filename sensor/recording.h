#pragma once
// The recorder's sampling, below the window and the command line alike: a
// polled sample asked for once its time increment has passed, or in trigger
// mode the evaluation records the sensor sends by itself; how many samples a
// recording takes, and what its file's header says about them.

#include <cstdint>
#include <optional>

#include "link/evaluation_record.h"
#include "link/frame_stream.h"
#include "sensor/answer.h"

// The recording modes: the "RS-232-Mode" of the sensor's set 0, which is
// what makes the sensor send records by itself.
inline constexpr std::uint16_t RECORD_POLLED = 0;
inline constexpr std::uint16_t RECORD_TRIGGER = 1;
// No recording takes more samples than this, whatever was asked for.
inline constexpr std::uint16_t RECORD_MOST_SAMPLES = 32000;
// The header's slope value: the sensor gives none, the line is kept for the file's readers.
inline constexpr float RECORD_SLOPE_VALUE = 0.0F;

// The increment and the number of samples the file's header gives: in
// trigger mode 32000 and no increment, else those asked for.
struct RecordingHeader {
  double increment = 0.0;
  std::uint16_t samples = 0;
};
RecordingHeader RecordingHeaderOf(std::uint16_t mode, double increment, std::uint16_t samples);

// The recording mode the sensor is in: the "RS-232-Mode" of its set 0 in
// RAM, read from it. A sensor that sends records by itself may answer the
// request with one of them: that is RECORD_TRIGGER too.
Answer<std::uint16_t> ReadRecordingMode();

// True once a recording of limit samples has taken count.
bool RecordingComplete(int count, int limit);

// Takes the samples of one recording, one pass at a time, in the mode each
// pass names: RECORD_POLLED, RECORD_TRIGGER, or any other, which takes no
// sample (the sensor's set 0 may change while a recording runs). Outside its
// exchanges it never waits: the caller waits between passes, as long as
// SecondsUntilDue says (or until an event comes: the sensor's bytes).
class Sampler {
 public:
  explicit Sampler(double increment);

  // The recording begins now: records the sensor sent before belong to none.
  void Start();

  // One pass. Polled: when the increment has passed since the last request
  // began, asks for the evaluation record; a failed request is the answer's
  // failure. Trigger: the next record the sensor has sent, if one is there.
  // The value is empty when no sample was taken in this pass.
  Answer<std::optional<EvaluationRecord>> Next(std::uint16_t mode);

  // True when a polled pass now would ask the sensor.
  [[nodiscard]] bool PollDue() const;
  // Seconds until a polled sample is due (0: now).
  [[nodiscard]] double SecondsUntilDue() const;
  // Seconds since the last sample was asked for (polled) or came (trigger),
  // or since the start.
  [[nodiscard]] double SecondsSinceLast() const;

 private:
  double increment_;
  double last_ = 0.0;
  FrameStream stream_;
};
