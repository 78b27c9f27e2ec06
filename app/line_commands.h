#pragma once
// Commands that need the line to the sensor to themselves: CONNECT,
// DISCONNECT, the baud-rate change, the hardware-info file, a GET or SEND
// outside a loop, the set switch during a transfer. Clicked while the line is
// held (an exchange waits, a loop or a transfer runs), they run as soon as it
// is free: never nested into what holds it, never lost, never asking for a
// second click.

// A command and the one number it needs (the set of the set switch, say).
using LineCommand = void (*)(int argument);

// Runs command at once when the line is free and nothing waits before it;
// otherwise queues it. A command clicked again while queued moves to the end
// with its new argument: the last click decides.
void RunOnFreeLine(LineCommand command, int argument = 0);

// True while command waits for the line.
bool LineCommandQueued(LineCommand command);

// Lets the queued commands start when the last hold of the line is let go.
void InitLineCommands();

// Forgets what waits: the program is ending, nothing more is to start.
void DiscardLineCommands();
