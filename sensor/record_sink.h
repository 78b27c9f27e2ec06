#pragma once
// The one path of the records a loop reads: RUN, VIDEO and the recorder (polled
// or taking what the sensor sends by itself), in either front end, hand each
// record to a RecordPath, which hands it on to every sink in it: the window's
// display, the recorder file, standard output, the MQTT publisher, the servers
// that PLCs poll. Faults and the loop's state go the same way.
//
// A sink is called on the loop's thread, between two frames, and must return
// at once: a sink with I/O to do queues the record for a thread of its own.
//
// Commands a sink takes from outside (a PLC's mailbox) wait in the sink until
// the loop asks for them between two frames (RecordPath::CarryOutCommands):
// they are carried out there, once, exactly as a click would, and the sink is
// told how each one ended.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/evaluation_record.h"
#include "link/line_failure.h"

// The loop a record came from.
enum class RecordLoop : std::uint8_t {
  Run,      // RUN: evaluation records as fast as the sensor answers
  Video,    // VIDEO: the evaluation record read beside each video signal
  Polled,   // the recorder, asking for each record at its interval
  Trigger,  // the recorder, taking the records the sensor sends by itself
};

// One record on its way.
struct RecordEvent {
  EvaluationRecord record{};
  std::chrono::system_clock::time_point arrival{};  // when it arrived (wall clock)
  std::uint64_t sequence = 0;                       // 1, 2, ... within the path
  RecordLoop loop = RecordLoop::Run;
};

// A request of the loop that failed (the loop may go on after it).
struct LoopFault {
  LineFailure failure = LineFailure::None;
  std::string text;                 // the status line's text for it
  std::uint64_t faultsInARow = 0;   // this one included
  std::uint64_t faultsCounted = 0;  // since the loop started
};

enum class LoopState : std::uint8_t {
  Started,
  Stopped,   // by the operator, a count or a time reached, or a command
  LineLost,  // the loop ended because the line is gone (or the sensor stopped answering)
};

// A command from outside, carried out between two frames.
enum class LoopCommandKind : std::uint16_t {
  None = 0,
  Teach = 1,      // argument: the row (1 ...), set: the set
  Reset = 2,      // argument: the reset code, set: the set
  SelectSet = 3,  // argument: the set that decides (0 or 1)
  Run = 4,        // start the record loop
  Stop = 5,       // stop the record loop
};

struct LoopCommand {
  LoopCommandKind kind = LoopCommandKind::None;
  std::uint16_t argument = 0;
  std::uint16_t set = 0;
  std::uint16_t sequence = 0;  // the sender's number, told back when finished
};

enum class LoopCommandResult : std::uint16_t {
  Pending = 0,  // not finished yet
  Done = 1,
  Failed = 2,   // the sensor refused it or did not answer
  Refused = 3,  // an unknown command or an argument out of range
  NotNow = 4,   // not possible in this state (no line, a replay, ...)
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void OnRecord(const RecordEvent& event) = 0;
  virtual void OnFault(const LoopFault& /*fault*/) {}
  virtual void OnLoopState(RecordLoop /*loop*/, LoopState /*state*/) {}
  // The next command waiting in this sink, if any; it is carried out and
  // CommandFinished is called with its result before the next one is asked for.
  virtual std::optional<LoopCommand> TakeCommand() { return std::nullopt; }
  virtual void CommandFinished(const LoopCommand& /*command*/, LoopCommandResult /*result*/) {}
};

// The sinks of one front end's loops. Not thread-safe: sinks are added and
// removed, and records handed on, on the loop's thread.
class RecordPath {
 public:
  // A sink is not owned; it stays in the path until removed.
  void Add(RecordSink& sink);
  void Remove(RecordSink& sink);
  bool Empty() const { return sinks_.empty(); }

  // Numbers the record (sequence), hands it to every sink, and returns the
  // event handed on.
  const RecordEvent& Record(
      const EvaluationRecord& record, RecordLoop loop,
      std::chrono::system_clock::time_point arrival = std::chrono::system_clock::now());
  void Fault(const LoopFault& fault);
  void State(RecordLoop loop, LoopState state);

  // Every command the sinks have waiting, each carried out by `carry` once,
  // its sink told the result. Returns how many were carried out.
  int CarryOutCommands(const std::function<LoopCommandResult(const LoopCommand&)>& carry);

  std::uint64_t LastSequence() const { return last_.sequence; }

 private:
  std::vector<RecordSink*> sinks_;
  RecordEvent last_{};
};

// A sink in a path for the scope of this object.
class SinkScope {
 public:
  SinkScope(RecordPath& path, RecordSink& sink) : path_(path), sink_(sink) { path_.Add(sink_); }
  ~SinkScope() { path_.Remove(sink_); }
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;

 private:
  RecordPath& path_;
  RecordSink& sink_;
};

// What carries out a device command (teach, reset, select set) between two frames.
using LoopCommandCarrier = std::function<LoopCommandResult(const LoopCommand&)>;

// Whether a loop that commands switch takes records: RUN and STOP from a sink
// start and stop it while the program goes on serving its sinks, and every
// change is told to the sinks. Between() is what the loop calls between two
// frames, and while it is stopped.
class LoopSwitch {
 public:
  LoopSwitch(RecordPath& path, RecordLoop loop) : path_(path), loop_(loop) {}

  [[nodiscard]] bool Running() const { return running_; }
  // Started told to the sinks; nothing when it runs already.
  void Start();
  // Stopped (or LineLost) told to the sinks; nothing when it is stopped already.
  void Stop(LoopState why = LoopState::Stopped);

  // Carries out what the sinks hold: RUN and STOP switch the loop (Done, also
  // when it was so already); teach, reset and select set go to carry (NotNow
  // without one); any other kind is Refused. Returns how many were carried out.
  int Between(const LoopCommandCarrier& carry = {});

 private:
  RecordPath& path_;
  RecordLoop loop_;
  bool running_ = false;
};
