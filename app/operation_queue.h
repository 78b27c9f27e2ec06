#pragma once
// The one queue of what the operator clicked that needs the line to the
// sensor. Every click is one operation with the numbers it was clicked with,
// served once, in the order clicked:
//
// - a between-frames operation (SEND, GET, TEACH, RESET, a stored spectrum)
//   runs at once when the line is free and no loop runs; during RUN, VIDEO or
//   a polled recording the loop serves it after the frame in progress. After
//   a loop that ended on a failed exchange it waits for the next loop, and the
//   connection log says so; CONNECT and DISCONNECT (which read the sets anew
//   or leave the sensor) drop it, and the log names what was not carried out;
// - a free-line operation (CONNECT, DISCONNECT, the baud-rate change, the
//   hardware-info file, RUN, VIDEO, a recording, a GET or SEND that waits for
//   a transfer, the set switch during a transfer) runs as soon as nothing
//   holds the line: never nested into what holds it, never asking for a
//   second click.

#include <cstdint>
#include <string>

// An operation and the two numbers it was clicked with (a row, a target, a
// set, ...); what they mean is the operation's own.
using LineCommand = void (*)(int argument, int set);

// What a click does to an operation of the same command that waits.
enum class Repeat : std::uint8_t {
  Each,     // nothing: every click is its own operation (TEACH, RESET, ...)
  Merge,    // a click with the same numbers is the one that waits (SEND, GET)
  Replace,  // the waiting one goes; this click waits at the end (CONNECT, ...)
  OneLoop,  // as Replace, over all loop starts: one loop start waits at most
};

struct Operation {
  LineCommand command = nullptr;
  int argument = 0;
  int set = 0;
  Repeat repeat = Repeat::Replace;
  // What the connection log calls it ("SEND RAM SET0"); empty for free-line
  // operations, which are never dropped.
  std::string name;
};

// A free-line operation: at once when the line is free and nothing waits
// before it, otherwise when it is.
void RunOnFreeLine(LineCommand command, int argument = 0, int set = 0,
                   Repeat repeat = Repeat::Replace);

// A between-frames operation (its name set): at once when the line is free,
// no loop runs and nothing waits before it; otherwise queued.
void RunBetweenFrames(Operation operation);

// The loops call it after each good frame: serves the between-frames
// operations that wait, in the order clicked (free-line ones wait for the
// loop's end). Ones clicked while it serves wait for the next frame.
void ServeBetweenFrames();

// A loop ended with stop_flag LOOP_FAILED: the log names what still waits.
void ReportWaitingAfterFailure();

// A connection command is about to read the sets anew or leave the sensor:
// the between-frames operations that wait are dropped and the log names them.
void DropBetweenFrames();

// True while an operation of command waits.
bool OperationWaiting(LineCommand command);
// The operations that wait, in order (for the tests and the log).
std::string WaitingOperations();

// A call due once nothing holds the line: made as the last hold is let go,
// before any queued operation starts (what an operation that ends changes on
// the window is set right at once); at once when the line is free. The same
// call asked for twice is made once.
using ReleaseCall = void (*)();
void CallWhenLineReleased(ReleaseCall call);

// Lets the queued operations start when the last hold of the line is let go.
void InitOperationQueue();

// Forgets what waits: the program is ending, nothing more is to start.
void DiscardOperations();
