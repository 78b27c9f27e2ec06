// The simulator playing a capture back: what the recording says came at once
// goes out in one piece.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/recording_player.h"

namespace {

CapturedFrame Frame(std::int64_t us, CapturedKind kind, FrameOutcome outcome,
                    std::vector<std::uint8_t> bytes) {
  return {us, kind, outcome, std::move(bytes)};
}

sim::ParsedEvent RawRequest() {
  sim::ParsedEvent e;
  e.request.order = 8;
  e.request.argument = 0;
  return e;
}

// A request that timed out, then the next one, answered by the late reply to
// the first with its own answer right behind it (thrown away as stray).
std::vector<CapturedFrame> LateReplyAndStray() {
  const std::vector<std::uint8_t> request = {0x55, 8, 0, 0, 0, 0, 0xAA, 0};
  return {
      Frame(0, CapturedKind::Sent, FrameOutcome::Sent, request),
      Frame(200'000, CapturedKind::Received, FrameOutcome::Timeout, {}),
      Frame(200'100, CapturedKind::Sent, FrameOutcome::Sent, request),
      Frame(300'000, CapturedKind::Received, FrameOutcome::Answered, {1, 2, 3}),
      Frame(300'400, CapturedKind::Stray, FrameOutcome::Stray, {4, 5}),
      Frame(400'000, CapturedKind::Sent, FrameOutcome::Sent, request),
      Frame(400'500, CapturedKind::Received, FrameOutcome::Answered, {6}),
  };
}

TEST(RecordingPlayer, WhatCameAtOnceGoesInOneWriteAndAPauseStaysAPause) {
  for (const double speed : {0.0, 1.0}) {
    SCOPED_TRACE(speed);
    sim::RecordingPlayer player(LateReplyAndStray(), speed, false);
    std::string why;
    EXPECT_TRUE(player.Answer(RawRequest(), why).empty()) << "the timeout is played as silence";
    const sim::SendPlan plan = player.Answer(RawRequest(), why);
    if (speed == 0.0) {
      ASSERT_EQ(plan.size(), 1U);
      EXPECT_EQ(plan[0].bytes, (sim::Bytes{1, 2, 3, 4, 5}));
    } else {
      // 100 ms before the late reply; the stray 0.4 ms behind it rounds to
      // no pause and joins it.
      ASSERT_EQ(plan.size(), 1U);
      EXPECT_EQ(plan[0].delay_ms, 100);
      EXPECT_EQ(plan[0].bytes, (sim::Bytes{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(player.Answer(RawRequest(), why).size(), 1U);
  }
}

}  // namespace
