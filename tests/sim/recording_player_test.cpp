// The simulator playing a capture back: what the recording says came at once
// goes out in one piece, and what the program threw away never comes after
// the point where a client could already have asked again.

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

// Bytes thrown away are stamped when the program threw them away, just
// before its next request: they go with what came before them, never after
// a pause of their own, and not at all behind a wait that ran out -- either
// would let a client that asks as quickly as the program did take them for
// its answer.
TEST(RecordingPlayer, WhatTheProgramThrewAwayComesWithWhatCameBeforeItOrNotAtAll) {
  const std::vector<std::uint8_t> request = {0x55, 8, 0, 0, 0, 0, 0xAA, 0};
  const struct {
    const char* name;
    std::vector<CapturedFrame> frames;
    std::vector<sim::SendStep> speed0;
    std::vector<sim::SendStep> speed1;
  } cases[] = {
      {"stray stamped 5 ms behind the answer",
       {Frame(0, CapturedKind::Sent, FrameOutcome::Sent, request),
        Frame(700, CapturedKind::Received, FrameOutcome::Answered, {1, 2, 3}),
        Frame(5'700, CapturedKind::Stray, FrameOutcome::Stray, {4, 5}),
        Frame(6'000, CapturedKind::Sent, FrameOutcome::Sent, request)},
       {{0, {1, 2, 3, 4, 5}}},
       {{1, {1, 2, 3, 4, 5}}}},
      {"stray behind a wait that ran out",
       {Frame(0, CapturedKind::Sent, FrameOutcome::Sent, request),
        Frame(200'000, CapturedKind::Received, FrameOutcome::Timeout, {}),
        Frame(300'000, CapturedKind::Stray, FrameOutcome::Stray, {1, 2, 3}),
        Frame(300'100, CapturedKind::Sent, FrameOutcome::Sent, request)},
       {},
       {}},
      {"the rest of a reply cut by a wait that ran out",
       {Frame(0, CapturedKind::Sent, FrameOutcome::Sent, request),
        Frame(200'000, CapturedKind::Received, FrameOutcome::Timeout, {1, 2}),
        Frame(250'000, CapturedKind::Stray, FrameOutcome::Stray, {3, 4}),
        Frame(250'100, CapturedKind::Sent, FrameOutcome::Sent, request)},
       {{0, {1, 2}}},
       {{0, {1, 2}}}},
  };
  for (const auto& c : cases) {
    for (const double speed : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(c.name) + " at speed " + std::to_string(speed));
      sim::RecordingPlayer player(c.frames, speed, false);
      std::string why;
      const sim::SendPlan plan = player.Answer(RawRequest(), why);
      const auto& want = speed == 0.0 ? c.speed0 : c.speed1;
      EXPECT_EQ(plan.size(), want.size());
      if (plan.size() != want.size()) continue;
      for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].delay_ms, want[i].delay_ms) << i;
        EXPECT_EQ(plan[i].bytes, want[i].bytes) << i;
      }
    }
  }
}

}  // namespace
