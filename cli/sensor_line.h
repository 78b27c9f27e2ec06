#pragma once
// The line to the sensor for one command: the one the options name, else the
// one the window saved; opened, the sensor identified and judged as the window
// judges it, and closed again at the end.

#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"

// Opens the line. Failures: NoConnection (the port or connection could not
// be made, or no usable one is saved), Usage (--baud for a saved TCP line),
// FileError (a --settings file that cannot be read, or a settings file that
// holds no connection to use).
Outcome OpenSensorLine(const LineChoice& choice, const std::optional<int>& timeoutMs);
// The line in words, for messages: "TCP 127.0.0.1 port 5000", "serial port 1
// (/dev/ttyS0)", "serial device /dev/pts/3".
const std::string& SensorLineName();
// Closes what OpenSensorLine opened, without waiting for the sensor to let
// the connection go: the program ends, and the sensor sees its end close.
void CloseSensorLine();
// False once the sensor has ended the line (closed the connection, the serial
// line hung up) or it was closed: nothing more can come on it.
bool SensorLineOpen();

// SIGINT or SIGTERM came (the command line's termination descriptor runs
// this). While the line's waits end on termination, as they do from the
// start, the connect or exchange under way gives up at once, and so does
// every later one: the command fails and ends with the signal's status.
void TerminationCame();
// Off: a termination request leaves the waits alone, for a command that
// ends in order by itself at its next whole record (run, record). On again
// (a termination already requested ends the waits at once): for what such a
// command does besides its records, as run --reconnect's tries.
void EndLineWaitsOnTermination(bool on);

// Identifies the sensor. Refused (status Refused, with the window's reason),
// or a failed exchange (NoAnswer, ErrorReply, ...).
Outcome IdentifyOnLine(Identity& identity);
