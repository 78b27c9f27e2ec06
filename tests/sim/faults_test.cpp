// Fault rules: what they accept, which frames they hit, and how they shape a frame.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "sim/control_commands.h"
#include "sim/faults.h"
#include "sim/frames.h"
#include "sim/options.h"
#include "sim/sim_core.h"
#include "wire.h"

namespace {

TEST(SimFaultRules, RejectsMalformedRules) {
  for (const char* text :
       {"", "explode", "delay", "delay -1", "delay 99999999", "delay 5x", "error", "chunks",
        "chunks 0", "chunks 3,,4", "chunks a,b", "garbage 0", "length 70000", "drop count 0",
        "drop count", "drop order 256", "drop pause 5", "delay 10 bogus"}) {
    // Declared inside the loop, so a message left by one rule cannot pass for that of the next.
    std::string error;
    EXPECT_FALSE(sim::ParseFaultRule(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Every kind of the table is taken with its value at both ends of its range
// and refused just outside it, and it is named with its arguments wherever
// the kinds are listed: the usage text, the control socket's help and the
// error for a kind that does not exist.
TEST(SimFaultRules, EveryKindOfTheTableIsParsedAndListed) {
  std::string error;
  EXPECT_FALSE(sim::ParseFaultRule("corrupt", error).has_value());
  const std::string unknown = error;
  EXPECT_EQ(unknown, "unknown fault kind 'corrupt'; kinds: " + sim::FaultKindNames());
  sim::SimCore core;
  const std::string help = sim::ExecuteControl(core, "help");
  const std::string usage = sim::Usage();
  // A new kind must be counted here and, if it takes a value, entered in the ranges below.
  ASSERT_EQ(sim::FaultKinds().size(), 12u);
  for (const sim::FaultKindInfo& kind : sim::FaultKinds()) {
    const std::string name(kind.name);
    SCOPED_TRACE(name);
    // The lists separate kinds by commas, the last one ends them.
    const std::string after = &kind == &sim::FaultKinds().back() ? "" : ",";
    EXPECT_NE(unknown.find(" " + name + after), std::string::npos);
    const std::string synopsis = sim::FaultSynopsis(kind);
    EXPECT_TRUE(synopsis.starts_with(name));
    EXPECT_NE(help.find(" " + synopsis + after), std::string::npos) << help;
    const std::size_t entry = usage.find("\n  " + synopsis);
    ASSERT_NE(entry, std::string::npos);
    // The match begins at the line break, so 3 skips it and the two spaces. The character right
    // after the synopsis must be a space or a line break, or the match could be the start of a
    // longer entry.
    EXPECT_TRUE(std::string(" \n").find(usage.at(entry + 3 + synopsis.size())) !=
                std::string::npos);
    // Only the first 20 characters are looked for, so the usage text may wrap the meaning after
    // them.
    EXPECT_NE(usage.find(std::string(kind.meaning).substr(0, 20)), std::string::npos);
    // The ranges as the simulator has always taken them, not read off the table.
    static const std::map<std::string, std::pair<int, int>> kRanges = {
        {"delay", {0, 60000}},  {"error", {0, 65535}},  {"chunks", {1, 4096}},
        {"length", {0, 65535}}, {"garbage", {1, 4096}}, {"pad", {1, 4096}},
        {"relabel", {0, 255}},
    };
    const auto range = kRanges.find(name);
    // A kind takes a value exactly when it has a range above, so neither list can gain one
    // unnoticed.
    EXPECT_EQ(range != kRanges.end(), !kind.value.empty());
    if (range != kRanges.end()) {
      EXPECT_EQ(std::make_pair(kind.lo, kind.hi), range->second);
    }
    if (kind.value.empty()) {
      const auto rule = sim::ParseFaultRule(name, error);
      ASSERT_TRUE(rule.has_value()) << error;
      EXPECT_EQ(rule->kind, kind.kind);
      // A kind without a value refuses one instead of ignoring it.
      EXPECT_FALSE(sim::ParseFaultRule(name + " 1", error).has_value());
      continue;
    }
    EXPECT_FALSE(sim::ParseFaultRule(name, error).has_value());
    for (const int v : {kind.lo, kind.hi}) {
      const auto rule = sim::ParseFaultRule(name + " " + std::to_string(v), error);
      ASSERT_TRUE(rule.has_value()) << v << ": " << error;
      EXPECT_EQ(rule->kind, kind.kind);
      // Chunks keeps its sizes in a list, so its single number is the first entry there.
      EXPECT_EQ(kind.kind == sim::FaultKind::kChunks ? rule->chunks.at(0) : rule->value, v);
    }
    // For delay these are -1 and 60001, for chunks 0 and 4097.
    for (const int v : {kind.lo - 1, kind.hi + 1}) {
      EXPECT_FALSE(sim::ParseFaultRule(name + " " + std::to_string(v), error).has_value()) << v;
    }
  }
}

// Each Take stands for one frame of the given order and uses up a hit of the rules that match it,
// so calls cannot be added or moved freely. A rule without a count hits once, as the one for order
// 10 shows.
TEST(SimFaultRules, CountOrderAndAlwaysDecideWhichFramesAreHit) {
  sim::FaultList list;
  std::string error;
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("delay 100 count 2", error)));
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("error 7 order 10", error)));
  ASSERT_TRUE(list.Add(*sim::ParseFaultRule("drop order 9 always", error)));
  EXPECT_EQ(list.Take(5).delay_ms, 100);
  // This call also uses the second and last hit of the delay rule, which has no order and so
  // matches order 5.
  EXPECT_FALSE(list.Take(5).error.has_value());
  EXPECT_EQ(list.Take(5).delay_ms, 0);  // both counts used
  EXPECT_EQ(list.Take(10).error, 7);
  EXPECT_FALSE(list.Take(10).error.has_value());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(list.Take(9).drop);
  }
  // Rules that have used their count leave the list; only the one marked always remains.
  EXPECT_EQ(list.rules().size(), 1u);
  list.Clear();
  EXPECT_FALSE(list.Take(9).drop);
}

// A random rule hits about its share of the matching frames, the same ones
// for the same seed, stays until cleared and counts its hits.
TEST(SimFaultRules, RandomRulesHitTheirShareRepeatablyAndCountIt) {
  // Plays 10,000 frames of order 8 through a rule and returns the numbers of those dropped. Frames
  // of order 9 run in between and must be neither dropped nor counted. The rule's description must
  // give the same total as was seen here.
  const auto hits = [](const std::string& text, const std::string& described) {
    sim::FaultList list;
    std::string error;
    EXPECT_TRUE(list.Add(*sim::ParseFaultRule(text, error))) << error;
    std::vector<int> hit;
    for (int frame = 0; frame < 10'000; ++frame) {
      EXPECT_FALSE(list.Take(9).drop) << "only order 8";
      if (list.Take(8).drop) hit.push_back(frame);
    }
    EXPECT_EQ(list.rules().size(), 1u);
    EXPECT_EQ(sim::Describe(list.rules()[0]),
              described + " always injected " + std::to_string(hit.size()));
    return hit;
  };
  const std::vector<int> a =
      hits("drop order 8 random 2.5 seed 7", "drop order 8 random 2.5 seed 7");
  // 2.5 percent of 10,000 is 250 expected hits, with 75 allowed either way. The fixed seed makes
  // the outcome the same on every run.
  EXPECT_GT(a.size(), 175u);
  EXPECT_LT(a.size(), 325u);
  // The options may come in another order: the hits and the description stay the same.
  EXPECT_EQ(hits("drop random 2.5 seed 7 order 8", "drop order 8 random 2.5 seed 7"), a);
  // Without a seed the rule takes 1 and says so, and it hits other frames than seed 7.
  EXPECT_NE(hits("drop order 8 random 2.5", "drop order 8 random 2.5 seed 1"), a);

  sim::FaultList limited;
  std::string error;
  ASSERT_TRUE(limited.Add(*sim::ParseFaultRule("error 1 random 50 count 3", error)));
  int errors = 0;
  for (int frame = 0; frame < 100; ++frame) errors += limited.Take(8).error.has_value() ? 1 : 0;
  // At 50 percent, 100 frames would bring about 50 hits; the count stops the rule at 3, and it
  // then leaves the list.
  EXPECT_EQ(errors, 3);
  EXPECT_TRUE(limited.rules().empty());

  for (const char* text : {"drop random 0", "drop random 101", "drop random 1x", "drop random",
                           "drop random 5 seed -1"}) {
    EXPECT_FALSE(sim::ParseFaultRule(text, error).has_value()) << text;
  }
}

// The frame has 8 header bytes and 90 of data, 98 in all. Each block below sets one kind of damage
// and checks that the rest of the frame stays as it was.
TEST(SimFaultShape, SplitsAndMislabelsFrames) {
  const Bytes frame = sim::BuildFrame(8, 0, Bytes(90, 3));
  sim::ActiveFaults chunks;
  // Two sizes are given for 98 bytes, so the remaining 75 go out as a third piece. The delay comes
  // before the first piece, the pause before the second.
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
  // A checksum taken over the header with its own check byte comes to 0 when they agree. It was
  // thus computed again after the length changed, and a reader gets a wrong length in a valid
  // header.
  EXPECT_EQ(BitCrc8(Bytes(relabelled.begin(), relabelled.begin() + 8)), 0);

  sim::ActiveFaults data;
  data.corrupt_data = true;
  const Bytes bad_data = sim::ShapeFrame(frame, data)[0].bytes;
  EXPECT_EQ(BitCrc8(Bytes(bad_data.begin(), bad_data.begin() + 8)), 0);
  // Byte 6 holds the check of the data. The header around it still verifies, so the damage shows
  // only once the data has been read.
  EXPECT_NE(bad_data[6], BitCrc8(Bytes(bad_data.begin() + 8, bad_data.end())));

  sim::ActiveFaults garbage;
  garbage.garbage = 300;
  const Bytes noisy = sim::ShapeFrame(frame, garbage)[0].bytes;
  ASSERT_EQ(noisy.size(), 398u);
  // The noise holds no 0x55, the byte a frame starts with, so the first one in the stream belongs
  // to the frame behind it.
  EXPECT_EQ(std::count(noisy.begin(), noisy.begin() + 300, 0x55), 0);
  EXPECT_EQ(Bytes(noisy.begin() + 300, noisy.end()), frame);
}

// A dropped reply normally leaves nothing to send. When a baud change goes with it, one step
// without bytes remains to carry the change, or the simulator would stay at the old rate.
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
