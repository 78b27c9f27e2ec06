#pragma once
// The command line's record loop, the one run is, for every command that
// takes evaluation records as fast as the sensor answers (run, serve):
// each record handed to the sinks of a RecordPath (standard output and the
// MQTT publisher as the options ask, and the command's own), faults and the
// loop's state told to them as well, until the count, the time, Ctrl-C /
// SIGTERM, or a sensor gone (with --reconnect got back, and the loop goes on).
//
// Between two records (and while the loop is stopped) the commands its sinks
// hold are carried out: STOP stops the records and RUN starts them again,
// while the program goes on serving its sinks; teach, reset and select set go
// to the command's carrier.

#include <vector>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "sensor/identify.h"
#include "sensor/record_sink.h"

struct RunExtras {
  // Sinks beside standard output and --mqtt's publisher; not owned.
  std::vector<RecordSink*> sinks;
  // Carries out teach, reset and select set; none: they are NotNow.
  LoopCommandCarrier carry;
  // false: no record is asked for until a sink's RUN command comes.
  bool startRunning = true;
  // false: no line on standard output, whatever --format says.
  bool standardOutput = true;
};

// run's options: --count and --seconds end it, --format the lines,
// --mqtt the publishing, --reconnect a lost line; run's exit statuses.
Outcome RunCommand(const Options& options, const Identity& identity, const RunExtras& extras);
