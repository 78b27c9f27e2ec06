// Fault rules: what they accept, which frames they hit, and how they shape a frame.

#include <gtest/gtest.h>

#include "sim/faults.h"
#include "sim/frames.h"
#include "wire.h"

namespace {

TEST(SimFaultRules, RejectsMalformedRules) {
  for (const char* text :
       {"", "explode", "delay", "delay -1", "delay 99999999", "delay 5x", "error", "chunks",
        "chunks 0", "chunks 3,,4", "chunks a,b", "garbage 0", "length 70000", "drop count 0",
        "drop count", "drop order 256", "drop pause 5", "delay 10 bogus"}) {
    std::string error;
    EXPECT_FALSE(sim::ParseFaultRule(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SimFaultRules, CountOrderAndAlwaysDecideWhichFramesAreHit) {
  sim::FaultList list;
  std::string error;
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("delay 100 count 2", error)));
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("error 7 order 10", error)));
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("drop order 9 always", error)));
  EXPECT_EQ(list.Take(5).delay_ms, 100);
  EXPECT_FALSE(list.Take(5).error.has_value());
  EXPECT_EQ(list.Take(5).delay_ms, 0);  // both counts used
  EXPECT_EQ(list.Take(10).error, 7);
  EXPECT_FALSE(list.Take(10).error.has_value());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(list.Take(9).drop);
  }
  EXPECT_EQ(list.rules().size(), 1u);
  list.Clear();
  EXPECT_FALSE(list.Take(9).drop);
}

TEST(SimFaultShape, SplitsAndMislabelsFrames) {
  const Bytes frame = sim::BuildFrame(8, 0, Bytes(90, 3));
  sim::ActiveFaults chunks;
  chunks.chunks = {3, 20};
  chunks.pause_ms = 50;
  chunks.delay_ms = 7;
  const sim::SendPlan plan = sim::ShapeFrame(frame, chunks);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].bytes.size(), 3u);
  EXPECT_EQ(plan[0].delay_ms, 7);
  EXPECT_EQ(plan[1].bytes.size(), 20u);
  EXPECT_EQ(plan[1].delay_ms, 50);
  EXPECT_EQ(plan[2].bytes.size(), 98u - 23u);

  sim::ActiveFaults bytewise;
  bytewise.bytewise = true;
  EXPECT_EQ(sim::ShapeFrame(frame, bytewise).size(), 98u);

  sim::ActiveFaults length;
  length.length = 200;
  const Bytes relabelled = sim::ShapeFrame(frame, length)[0].bytes;
  EXPECT_EQ(Word(relabelled, 4), 200);
  EXPECT_EQ(BitCrc8(Bytes(relabelled.begin(), relabelled.begin() + 8)), 0);

  sim::ActiveFaults data;
  data.corrupt_data = true;
  const Bytes bad_data = sim::ShapeFrame(frame, data)[0].bytes;
  EXPECT_EQ(BitCrc8(Bytes(bad_data.begin(), bad_data.begin() + 8)), 0);
  EXPECT_NE(bad_data[6], BitCrc8(Bytes(bad_data.begin() + 8, bad_data.end())));

  sim::ActiveFaults garbage;
  garbage.garbage = 300;
  const Bytes noisy = sim::ShapeFrame(frame, garbage)[0].bytes;
  ASSERT_EQ(noisy.size(), 398u);
  EXPECT_EQ(std::count(noisy.begin(), noisy.begin() + 300, 0x55), 0);
  EXPECT_EQ(Bytes(noisy.begin() + 300, noisy.end()), frame);
}

TEST(SimFaultShape, DroppedBaudReplyStillSwitches) {
  sim::ActiveFaults drop;
  drop.drop = true;
  const sim::SendPlan plan = sim::ShapeFrame(sim::BuildFrame(190, 2, {}), drop, 2);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_TRUE(plan[0].bytes.empty());
  EXPECT_EQ(plan[0].baud_after, 2);
  EXPECT_TRUE(sim::ShapeFrame(sim::BuildFrame(5, 0, {}), drop).empty());
}

}  // namespace
