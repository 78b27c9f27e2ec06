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
  // A copy: carrying a command out may add or remove sinks.
  const std::vector<RecordSink*> sinks = sinks_;
  for (RecordSink* sink : sinks) {
    while (const std::optional<LoopCommand> command = sink->TakeCommand()) {
      sink->CommandFinished(*command, carry(*command));
      ++carried;
    }
  }
  return carried;
}
