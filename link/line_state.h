#pragma once
// The state of the one line to the sensor: whether an exchange waits for its
// reply, whether a connection operation is under way, and the flags that
// tell a running loop or wait to give up.

#include <cstdint>

// 1 while no loop runs; lowered by RUN and VIDEO, raised to end them.
extern std::int32_t stop_flag;
// Raised when the main window closes: every wait gives up at its next pass.
extern std::int32_t exit_flag;

// An exchange (or a header or data wait) is in progress: its buffers, head
// and szStatus belong to it.
extern bool exchange_busy;
// CONNECT, DISCONNECT or the baud-rate change is under way: the port may be
// closed and reopened under anything else.
extern bool line_operation_busy;

// True while an exchange is in progress.
bool ExchangeInProgress();
// True while an exchange waits or a connection operation is under way:
// nothing else may start on the line then.
bool SensorLineBusy();
