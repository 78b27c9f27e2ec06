#pragma once
// A recording played back as the line: each request the program sends is
// answered with what the recording holds for the same request at that point
// (the next recorded request of the same order and argument), with the
// timing it had then; what the sensor sent by itself comes at its recorded
// time. A request the recording cannot answer fails with a kind of its own
// (LineFailure::NotRecorded) and says so; no reply is ever made up. The
// frames are handed in from above: the wire reads no files.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/captured_frame.h"
#include "link/transport.h"

struct ReplayOptions {
  // 1 keeps the recorded timing, 2 plays twice as fast; 0 answers as fast as
  // the program asks (its waits take no time on the transport's own clock).
  double speed = 1.0;
  // The reply wait of the line the recording was made on (link/exchange.h).
  double replyLimit = 1.5;
  // The recording ends inside a frame: everything up to its last whole frame
  // is played, and its end says so.
  bool cut = false;
  // The wall clock of the recording's start (its first frame), microseconds
  // since 1970: the replies played carry their recorded arrival from it.
  std::int64_t startWallMicroseconds = 0;
  // How the line is named in messages: "recording run.pcapng".
  std::string name = "recording";
};

class ReplayTransport final : public Transport {
 public:
  ReplayTransport(std::vector<CapturedFrame> frames, ReplayOptions options);

  [[nodiscard]] bool IsOpen() const override { return open_; }
  std::vector<std::uint8_t> Discard() override;
  int Write(std::span<const std::uint8_t> bytes) override;
  int Read(std::span<std::uint8_t> into) override;
  void Wait(double seconds) override;
  [[nodiscard]] double Seconds() const override;
  void Close() override { open_ = false; }
  [[nodiscard]] std::string Name() const override { return options_.name; }
  [[nodiscard]] std::string_view LostText() const override;
  [[nodiscard]] double ReplyLimit() const override { return options_.replyLimit; }
  [[nodiscard]] std::uint32_t LineId() const override { return 1; }
  [[nodiscard]] LineFailure Refusal() const override { return refusal_; }
  [[nodiscard]] std::string RefusalText() const override { return refusalText_; }
  [[nodiscard]] std::optional<std::int64_t> RecordedArrival() const override;

  // True once the recording has nothing more to play.
  [[nodiscard]] bool Ended() const;
  // The recorded requests answered so far.
  [[nodiscard]] std::size_t Answered() const { return answered_; }
  // The recorded time (microseconds from its start) the playing has reached.
  [[nodiscard]] std::int64_t RecordedNow() const;

 private:
  // Bytes due on the line at a recorded time.
  struct Delivery {
    std::int64_t at = 0;  // microseconds of the recording
    std::vector<std::uint8_t> bytes;
    std::size_t taken = 0;
  };

  void Refuse(std::string text);
  void ScheduleAfter(std::size_t sent);
  [[nodiscard]] bool Due(const Delivery& d) const { return d.at <= RecordedNow(); }
  // Speed 0: the transport's clock moves on to the next delivery, or by step.
  void Advance(double step);

  std::vector<CapturedFrame> frames_;
  ReplayOptions options_;
  bool open_ = true;
  std::size_t cursor_ = 0;  // the first frame not yet played
  std::deque<Delivery> deliveries_;
  std::size_t answered_ = 0;
  std::int64_t replyAt_ = 0;  // the recorded time of the reply to the request answered last
  LineFailure refusal_ = LineFailure::None;
  std::string refusalText_;
  // The recorded time pinned to a moment of the transport's clock: at each
  // request answered, the recording stands where that request was made.
  std::int64_t pinRecorded_ = 0;
  double pinClock_ = 0.0;
  double virtualClock_ = 0.0;  // speed 0: the transport's own clock, seconds
};
