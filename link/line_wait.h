#pragma once
// How the line waits for the sensor. The wire knows nothing of the program's
// event loop: the front end hands it its wait (the window's event processing,
// the command line's event loop), the way it hands it the status display.
// Over TCP the reply bytes arrive only inside that event processing.

// wait: lets pending events run and then sleeps until the next event or the
// given seconds have passed (an early return only makes the caller look
// again). watchFd/unwatchFd: a descriptor whose readable bytes should wake
// wait (the serial port). Any of them may be nullptr.
struct LineWait {
  void (*wait)(double seconds) = nullptr;
  void (*watchFd)(int fd) = nullptr;
  void (*unwatchFd)(int fd) = nullptr;
};

// Sets the hooks; descriptors watched already are handed to the new watchFd.
// Without a wait hook the line sleeps until a watched descriptor is readable
// or the time has passed: enough for the serial line, not for TCP.
void SetLineWait(const LineWait& hooks);

// What the link's own waits call.
void LineWaitFor(double seconds);
void WatchLineFd(int fd);
void UnwatchLineFd(int fd);
