#pragma once
// A capture played back as the sensor: each request a client sends is
// answered with what the capture holds for the same order and argument at
// that point of the recording, with the recorded timing (scaled by the
// speed), and what the sensor sent by itself comes at its recorded time.
// What the program threw away unread goes with what came before it; what
// came after its wait had run out is not sent. A request the capture cannot
// answer gets no reply (none is made up); the player says why.

#include <cstddef>
#include <string>
#include <vector>

#include "link/captured_frame.h"
#include "sim/faults.h"
#include "sim/request_parser.h"

namespace sim {

class RecordingPlayer {
 public:
  // speed: 1 as recorded, 2 twice as fast, 0 every answer at once.
  RecordingPlayer(std::vector<CapturedFrame> frames, double speed, bool cut);

  // The bytes to send for the request, with their pauses; empty, with the
  // reason in `why`, when the recording holds no answer to it.
  SendPlan Answer(const ParsedEvent& event, std::string& why);

  [[nodiscard]] std::size_t Answered() const { return answered_; }
  // From the capture's start again: a new client over TCP.
  void Restart() {
    cursor_ = 0;
    answered_ = 0;
  }

 private:
  std::vector<CapturedFrame> frames_;
  double speed_;
  bool cut_;
  std::size_t cursor_ = 0;  // the first recorded request not yet played
  std::size_t answered_ = 0;
};

}  // namespace sim
