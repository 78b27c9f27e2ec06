#pragma once
// A failed sensor call as the command line tells it: its exit status by the
// kind of failure, and one line with what failed, why (the line and the
// cause the link reported, else the window's status text) and what to try.

#include <string>
#include <string_view>

#include "cli/exit_status.h"
#include "sensor/answer.h"

// From now on the link's reports of a failed exchange ("TCP 127.0.0.1 port
// 5000: no answer within 2 s"), and of a line the sensor ended ("...: the
// sensor closed the connection"), are kept for the next failure told.
void ListenToLineReports();
// A failure passed over: its report must not be told for a later one.
void ForgetLineReport();

// what: what was being done ("reading SET0 from RAM").
Outcome SensorFailure(std::string_view what, LineFailure failure, int errorReply,
                      std::string_view statusText);

template <class T>
Outcome SensorFailure(std::string_view what, const Answer<T>& answer) {
  return SensorFailure(what, answer.failure, answer.errorReply, answer.text);
}

// A command that SIGINT or SIGTERM ended before it had done its work: the
// signal's status (130, 143) and what ended it.
Outcome TerminationOutcome();

// The status a kind of failure ends the program with.
ExitStatus StatusOf(LineFailure failure);

// A file that could not be written or read: "<what> "<path>": <reason>; <hint>".
Outcome FileFailure(std::string_view what, const std::string& path, int error);

// Standard output as a command's end: 0 is Done, and so is a reader that went
// away (it wanted no more); anything else (a full disk) a file error.
Outcome OutputOutcome(int error);
