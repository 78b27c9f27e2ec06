#pragma once
// The state of the one line to the sensor: whether an exchange waits for its
// reply, whether a connection operation is under way, and the flags that
// tell a running loop or wait to give up.

#include <cstdint>

// The state of the loops (RUN, VIDEO, the recorder). Only the loops and the
// commands that stop them write it.
extern std::int32_t stop_flag;

// The values of stop_flag.
enum : std::int32_t {
  LOOP_FAILED = -1,   // the last loop ended because an exchange failed
  LOOP_RUNNING = 0,   // a loop runs
  LOOP_IDLE = 1,      // no loop runs; raised to end the one that runs
  LOOP_RECORDED = 2,  // the recorder has just taken all its samples
};

// Ends a running loop after its current frame (STOP, a connection command,
// the window's close); a loop that ended on a failure counts as ended.
void StopLoops();
// Raised when the main window closes: every wait gives up at its next pass.
extern std::int32_t exit_flag;

// An exchange (or a header or data wait) is in progress: its buffers, head
// and szStatus belong to it.
extern bool exchange_busy;

// True while an exchange is in progress.
bool ExchangeInProgress();
// True while anything holds the line (LineHold): an exchange, a connection
// operation, a GET or SEND pair, a loop. Nothing else may start on it then.
bool SensorLineBusy();

// Holds the line for the lifetime of a scope. Operations of more than one
// exchange hold it from start to end, so nothing starts between their
// exchanges. Holds nest; the last one let go calls the release hook.
class LineHold {
 public:
  LineHold();
  ~LineHold();
  LineHold(const LineHold&) = delete;
  LineHold& operator=(const LineHold&) = delete;
};

// Called each time the last hold is let go: the upper layer starts what
// waited for the line.
using LineReleaseHook = void (*)();
void SetLineReleaseHook(LineReleaseHook hook);
