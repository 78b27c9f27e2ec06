#pragma once
// The state of the one line to the sensor: its frame header and buffers,
// whether an exchange waits for its reply, whether anything holds the line,
// the flags that tell a running loop or wait to give up, and the connection.
// One record, sensorLine; the program's names for its parts (head, szReadBuf,
// stop_flag, comtype, ...) refer into it.

#include <cstdint>

#include "link/connection.h"
#include "link/frame.h"

// The values of stop_flag.
enum : std::int32_t {
  LOOP_FAILED = -1,   // the last loop ended because an exchange failed
  LOOP_RUNNING = 0,   // a loop runs
  LOOP_IDLE = 1,      // no loop runs; raised to end the one that runs
  LOOP_RECORDED = 2,  // the recorder has just taken all its samples
};

struct SensorLine {
  // The last request built, or the last reply header accepted.
  FrameHeader head{FRAME_START, ORD_SEND_RAM, 0, 0, 0, 0};
  FrameBuffer writeBuf{};
  FrameBuffer readBuf{};
  // The bytes of the current reply stored in readBuf, header included.
  std::int32_t received = 0;
  bool exchangeBusy = false;
  std::int32_t stopFlag = LOOP_IDLE;
  std::int32_t exitFlag = 0;
  int holds = 0;  // LineHold scopes alive
  LineConnection connection;
};

// The one line. It lives in link/, whose exchange, transports and requests
// all work on it.
extern SensorLine sensorLine;

// The frame header back to its start value and nothing received: the line
// as the program starts it.
void InitSensorLine();

// The state of the loops (RUN, VIDEO, the recorder), one of the values
// above. Only the loops and the commands that stop them write it.
extern std::int32_t& stop_flag;

// Ends a running loop after its current frame (STOP, a connection command,
// the window's close); a loop that ended on a failure counts as ended.
void StopLoops();
// Raised when the main window closes: every wait gives up at its next pass.
extern std::int32_t& exit_flag;

// An exchange (or a header or data wait) is in progress: its buffers, head
// and szStatus belong to it.
extern bool& exchange_busy;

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
