#pragma once
// The command line's event loop: a Qt core application (no window, no
// display) whose events carry the TCP transport, and the wait the line uses
// while a reply is on its way. The one place of the command line that sees Qt.

// Makes the application; once, before anything talks to the sensor.
void StartEventLoop(int& argc, char** argv);

// Runs what is pending; when nothing is, sleeps until the next event (socket
// or serial data, a watched descriptor, a timer) or seconds have passed.
void WaitForEvents(double seconds);

// A descriptor whose readable bytes wake WaitForEvents (the serial port, the
// termination pipe).
void WatchDescriptor(int fd);
// The same, and each time the descriptor wakes a wait, action runs inside
// the event processing: also inside the line's own waits (a connect).
void WatchDescriptor(int fd, void (*action)());
void UnwatchDescriptor(int fd);

// Gives the line its wait: WaitForEvents, with the serial port watched.
void InstallLineWait();
