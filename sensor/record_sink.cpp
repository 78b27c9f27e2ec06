/*
 * Fans records, faults and loop states out to the registered sinks in the order they were added,
 * and drains the commands those sinks hold in the other direction. LoopSwitch::Between hands the
 * path a callback, so a Run or Stop taken from one sink comes back through State to all of them
 * before that sink hears its result. The sink list and the last event are shared by these calls
 * without a lock.
 */
#include "sensor/record_sink.h"

#include <algorithm>

void RecordPath::Add(RecordSink& sink) {
  if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
}

void RecordPath::Remove(RecordSink& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

const RecordEvent& RecordPath::Record(const EvaluationRecord& record, RecordLoop loop,
                                      std::chrono::system_clock::time_point arrival) {
  last_.record = record;
  last_.arrival = arrival;
  last_.loop = loop;
  ++last_.sequence;
  // The list is walked live, so OnRecord must not add or remove sinks: that would invalidate the
  // iteration.
  for (RecordSink* sink : sinks_) sink->OnRecord(last_);
  return last_;
}

void RecordPath::Fault(const LoopFault& fault) {
  for (RecordSink* sink : sinks_) sink->OnFault(fault);
}

void RecordPath::State(RecordLoop loop, LoopState state) {
  for (RecordSink* sink : sinks_) sink->OnLoopState(loop, state);
}

int RecordPath::CarryOutCommands(
    const std::function<LoopCommandResult(const LoopCommand&)>& carry) {
  int carried = 0;
  // A copy: carrying a command out may add or remove sinks. One removed
  // meanwhile is asked for nothing more: it may be gone.
  const std::vector<RecordSink*> sinks = sinks_;
  const auto inPath = [this](const RecordSink* sink) {
    return std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end();
  };
  for (RecordSink* sink : sinks) {
    // Membership is checked again before each request, as the command just carried out may have
    // removed this sink. A sink added meanwhile waits for the next call.
    while (inPath(sink)) {
      const std::optional<LoopCommand> command = sink->TakeCommand();
      if (!command) break;
      const LoopCommandResult result = carry(*command);
      ++carried;
      if (inPath(sink)) sink->CommandFinished(*command, result);
    }
  }
  return carried;
}

void LoopSwitch::Start() {
  if (running_) return;
  // Set before the sinks are told, so a sink that calls Start again from OnLoopState returns at
  // once.
  running_ = true;
  path_.State(loop_, LoopState::Started);
}

void LoopSwitch::Stop(LoopState why) {
  if (!running_) return;
  running_ = false;
  path_.State(loop_, why);
}

int LoopSwitch::Between(const LoopCommandCarrier& carry) {
  return path_.CarryOutCommands([this, &carry](const LoopCommand& command) {
    switch (command.kind) {
      case LoopCommandKind::Run:
        Start();
        return LoopCommandResult::Done;
      case LoopCommandKind::Stop:
        Stop();
        return LoopCommandResult::Done;
      case LoopCommandKind::Teach:
      case LoopCommandKind::Reset:
      case LoopCommandKind::SelectSet:
        return carry ? carry(command) : LoopCommandResult::NotNow;
      case LoopCommandKind::None:
        break;
    }
    return LoopCommandResult::Refused;
  });
}
