// The one path of the records: every sink gets every record with its number,
// faults and loop states alike, and the commands the sinks hold are carried
// out once each, between two frames, their sinks told how they ended.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <utility>
#include <vector>

#include "sensor/record_sink.h"

namespace {

// A sink that keeps what it was handed and gives the commands it holds.
class KeepingSink : public RecordSink {
 public:
  void OnRecord(const RecordEvent& event) override { records.push_back(event); }
  void OnFault(const LoopFault& fault) override { faults.push_back(fault); }
  void OnLoopState(RecordLoop loop, LoopState state) override { states.emplace_back(loop, state); }
  // Hands out the oldest command first and removes it, so each is given once; nullopt tells the
  // path that this sink holds nothing more.
  std::optional<LoopCommand> TakeCommand() override {
    if (waiting.empty()) return std::nullopt;
    const LoopCommand command = waiting.front();
    waiting.pop_front();
    return command;
  }
  // Keeps only the sequence number with the result, so the tests tell commands apart by the last
  // number in their braces.
  void CommandFinished(const LoopCommand& command, LoopCommandResult result) override {
    finished.emplace_back(command.sequence, result);
  }

  std::vector<RecordEvent> records;
  std::vector<LoopFault> faults;
  std::vector<std::pair<RecordLoop, LoopState>> states;
  // The tests fill this directly, in place of a real source of commands.
  std::deque<LoopCommand> waiting;
  std::vector<std::pair<std::uint16_t, LoopCommandResult>> finished;
};

// The frequency serves as a mark to recognise a record by; all other fields stay zero.
EvaluationRecord RecordWithFreq(std::uint16_t freq) {
  EvaluationRecord record{};
  record.freq = freq;
  return record;
}

TEST(RecordPathTest, EverySinkGetsEveryRecordNumberedWithItsArrivalAndLoop) {
  RecordPath path;
  KeepingSink first;
  KeepingSink second;
  path.Add(first);
  path.Add(second);
  path.Add(first);  // once in the path, however often added
  const auto arrival = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  path.Record(RecordWithFreq(11), RecordLoop::Run, arrival);
  // The returned event is read before the next Record call, so the test does not depend on how
  // long the reference stays good. Numbering starts at 1 and runs across loops: Run took 1,
  // Trigger takes 2.
  const RecordEvent& last = path.Record(RecordWithFreq(12), RecordLoop::Trigger, arrival);
  EXPECT_EQ(last.sequence, 2u);
  EXPECT_EQ(path.LastSequence(), 2u);

  for (const KeepingSink* sink : {&first, &second}) {
    // For the first sink this also proves that the second Add did nothing; delivered twice, its
    // two records would be four.
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].sequence, 1u);
    EXPECT_EQ(sink->records[0].record.freq, 11);
    EXPECT_EQ(sink->records[0].loop, RecordLoop::Run);
    EXPECT_EQ(sink->records[1].sequence, 2u);
    EXPECT_EQ(sink->records[1].record.freq, 12);
    EXPECT_EQ(sink->records[1].loop, RecordLoop::Trigger);
    EXPECT_EQ(sink->records[1].arrival, arrival);
  }

  // A sink removed gets nothing more; the numbers go on.
  path.Remove(second);
  // The second sink keeps the two records it had, while the first gets number 3: removing a sink
  // does not restart the count.
  path.Record(RecordWithFreq(13), RecordLoop::Video);
  path.Fault({LineFailure::NoAnswer, "Timeout RS232-Line!", 1, 1});
  path.State(RecordLoop::Video, LoopState::LineLost);
  EXPECT_EQ(second.records.size(), 2u);
  EXPECT_TRUE(second.faults.empty());
  EXPECT_TRUE(second.states.empty());
  ASSERT_EQ(first.records.size(), 3u);
  EXPECT_EQ(first.records[2].sequence, 3u);
  ASSERT_EQ(first.faults.size(), 1u);
  EXPECT_EQ(first.faults[0].failure, LineFailure::NoAnswer);
  EXPECT_EQ(first.faults[0].text, "Timeout RS232-Line!");
  ASSERT_EQ(first.states.size(), 1u);
  EXPECT_EQ(first.states[0], std::make_pair(RecordLoop::Video, LoopState::LineLost));
}

TEST(RecordPathTest, EachCommandIsCarriedOutOnceAndItsSinkToldTheResult) {
  RecordPath path;
  KeepingSink a;
  KeepingSink b;
  path.Add(a);
  path.Add(b);
  // The last number in each brace is the sequence, unique across both sinks, so a result told to
  // the wrong sink would show.
  a.waiting = {{LoopCommandKind::Teach, 3, 0, 1}, {LoopCommandKind::Reset, 2, 1, 2}};
  b.waiting = {{LoopCommandKind::SelectSet, 1, 0, 7}};
  std::vector<LoopCommandKind> carried;
  const int n = path.CarryOutCommands([&carried](const LoopCommand& command) {
    // Reset alone fails, which shows that a failure neither stops the commands after it nor drops
    // out of the count: n is 3, with one of them failed.
    carried.push_back(command.kind);
    return command.kind == LoopCommandKind::Reset ? LoopCommandResult::Failed
                                                  : LoopCommandResult::Done;
  });
  EXPECT_EQ(n, 3);
  // Both commands of the first sink come before the one of the second, so the order is that of the
  // sinks and, within a sink, that of its queue.
  EXPECT_EQ(carried, (std::vector{LoopCommandKind::Teach, LoopCommandKind::Reset,
                                  LoopCommandKind::SelectSet}));
  using R = LoopCommandResult;
  EXPECT_EQ(a.finished, (std::vector<std::pair<std::uint16_t, R>>{{1, R::Done}, {2, R::Failed}}));
  EXPECT_EQ(b.finished, (std::vector<std::pair<std::uint16_t, R>>{{7, R::Done}}));
  EXPECT_EQ(path.CarryOutCommands([](const LoopCommand&) { return R::Done; }), 0)
      << "nothing is carried out twice";
}

// A command may end a sink's part in the path (a server told to stop): a sink
// removed meanwhile is asked for nothing more, it may be gone.
TEST(RecordPathTest, ASinkRemovedWhileCommandsAreCarriedOutIsNotAskedAgain) {
  RecordPath path;
  KeepingSink a;
  KeepingSink b;
  path.Add(a);
  path.Add(b);
  a.waiting = {{LoopCommandKind::Stop, 0, 0, 1}};
  b.waiting = {{LoopCommandKind::Teach, 1, 0, 2}};
  // The carrier removes b while the path is still going through its sinks, so the path has to cope
  // with its list changing in the middle of a pass. Only the Stop of a counts; the Teach of b
  // stays in its queue with no result told.
  const int n = path.CarryOutCommands([&path, &b](const LoopCommand&) {
    path.Remove(b);
    return LoopCommandResult::Done;
  });
  EXPECT_EQ(n, 1);
  EXPECT_EQ(b.waiting.size(), 1u);
  EXPECT_TRUE(b.finished.empty());
}

TEST(LoopSwitchTest, RunAndStopSwitchTheLoopAndTellEveryChangeOnce) {
  RecordPath path;
  KeepingSink sink;
  path.Add(sink);
  LoopSwitch loop(path, RecordLoop::Run);
  EXPECT_FALSE(loop.Running());
  // The second Run finds the loop already running. It still ends as Done, but no second Started is
  // told; the two Stops below behave the same way.
  sink.waiting = {{LoopCommandKind::Run, 0, 0, 1}, {LoopCommandKind::Run, 0, 0, 2}};
  // Between is called without a carrier here: Run and Stop are handled by the switch itself and
  // need none.
  loop.Between();
  EXPECT_TRUE(loop.Running());
  sink.waiting = {{LoopCommandKind::Stop, 0, 0, 3}, {LoopCommandKind::Stop, 0, 0, 4}};
  loop.Between();
  EXPECT_FALSE(loop.Running());
  loop.Start();
  // The reason given to Stop is the state the sinks are told. The plain Stop after it finds the
  // loop already stopped and tells nothing, so LineLost remains the last state.
  loop.Stop(LoopState::LineLost);
  loop.Stop();
  using S = LoopState;
  EXPECT_EQ(sink.states, (std::vector<std::pair<RecordLoop, S>>{{RecordLoop::Run, S::Started},
                                                                {RecordLoop::Run, S::Stopped},
                                                                {RecordLoop::Run, S::Started},
                                                                {RecordLoop::Run, S::LineLost}}));
  for (const auto& [sequence, result] : sink.finished) {
    EXPECT_EQ(result, LoopCommandResult::Done) << "command " << sequence;
  }
  // Four commands came through the queue; the direct Start and Stop calls finish none.
  EXPECT_EQ(sink.finished.size(), 4u);
}

TEST(LoopSwitchTest, DeviceCommandsGoToTheCarrierAndOthersAreRefused) {
  using K = LoopCommandKind;
  using R = LoopCommandResult;
  // One command, whether a carrier is there, and the result its sink must be told.
  struct Case {
    K kind;
    bool carrier;
    R result;
  };
  // The carrier answers Failed because the switch gives NotNow or Refused on its own in the other
  // rows, so Failed can only have come from the carrier. None and the value 99, which is no named
  // kind, are refused even with a carrier present.
  const Case cases[] = {
      {K::Teach, true, R::Failed},
      {K::Reset, true, R::Failed},
      {K::SelectSet, true, R::Failed},
      {K::Teach, false, R::NotNow},
      {K::SelectSet, false, R::NotNow},
      {K::None, true, R::Refused},
      {static_cast<K>(99), true, R::Refused},
  };
  for (const Case& c : cases) {
    RecordPath path;
    KeepingSink sink;
    path.Add(sink);
    LoopSwitch loop(path, RecordLoop::Run);
    sink.waiting = {{c.kind, 1, 0, 5}};
    int carried = 0;
    const LoopCommandCarrier carry = [&carried](const LoopCommand&) {
      ++carried;
      return R::Failed;
    };
    // An empty carrier means device commands cannot be carried out at this moment; they end as
    // NotNow rather than stay queued.
    loop.Between(c.carrier ? carry : LoopCommandCarrier{});
    ASSERT_EQ(sink.finished.size(), 1u) << static_cast<int>(c.kind);
    EXPECT_EQ(sink.finished[0].second, c.result) << static_cast<int>(c.kind);
    // The carrier must run exactly once in the rows that expect its answer and not at all in the
    // others.
    EXPECT_EQ(carried, c.result == R::Failed ? 1 : 0) << static_cast<int>(c.kind);
    // A device command, carried out or not, leaves the loop switched off.
    EXPECT_FALSE(loop.Running());
  }
}

}  // namespace
