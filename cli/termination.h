#pragma once
// Ctrl-C (SIGINT) and SIGTERM end a command in order: the handler only notes
// the request and wakes the event loop, and the command stops at its next
// whole record. A reader of standard output that went away (SIGPIPE) shows as
// a failed write instead of ending the program on the spot.

// Installs the handlers; call once at start.
void CatchTermination();
// True once SIGINT or SIGTERM came.
bool TerminationRequested();
// The signal that came first (SIGINT or SIGTERM), 0 before any.
int TerminationSignal();
// A descriptor that becomes readable when the request comes, for the event
// loop to wake on; -1 before CatchTermination.
int TerminationWakeFd();
