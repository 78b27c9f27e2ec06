#pragma once
// One frame of a capture: what went over the line, when, and which way. The
// capture file (files/capture_file.h) writes and reads these; the replay
// transport answers the program's requests from them.

#include <cstdint>
#include <string>
#include <vector>

#include "link/frame_observer.h"

enum class CapturedKind : std::uint8_t {
  Sent = 0,      // a request to the sensor
  Received = 1,  // what came back for a request (whole, damaged or cut)
  ByItself = 2,  // a frame the sensor sent by itself
  Stray = 3,     // bytes that made no frame
  Note = 4,      // not on the wire: a text the program wrote (the sensor's identity)
};

struct CapturedFrame {
  std::int64_t microseconds = 0;  // from the capture's start
  CapturedKind kind = CapturedKind::Sent;
  FrameOutcome outcome = FrameOutcome::Sent;  // as the frame observer saw it
  std::vector<std::uint8_t> bytes;            // the frame, header first; Note: UTF-8 text
};
