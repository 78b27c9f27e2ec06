#include "cli/reconnect.h"

#include <algorithm>

#include "cli/event_loop.h"
#include "cli/sensor_line.h"
#include "cli/termination.h"
#include "sensor/identify.h"
#include "sensor/reconnect.h"
#include "sensor/serial_number.h"
#include "ui/utility.h"

namespace {

// Lets events run for `seconds`; false when the run is to end meanwhile
// (Ctrl-C, SIGTERM, its time up), which ends the wait at once.
bool Pause(double seconds, std::optional<double> until) {
  const double end = Timer() + seconds;
  for (;;) {
    if (TerminationRequested()) return false;
    const double now = Timer();
    if (until && now >= *until) return false;
    if (now >= end) return true;
    WaitForEvents(std::min(end, until.value_or(end)) - now);
  }
}

std::string Seconds(int seconds) {
  return std::to_string(seconds) + " s";
}

}  // namespace

std::optional<Outcome> Reconnect(const Options& options, const HardwareInfo& lost,
                                 const std::string& why, std::optional<double> until) {
  CloseSensorLine();
  // A failure that came with Ctrl-C or SIGTERM ends the run as the signal does.
  if (TerminationRequested()) return Succeeded();
  std::string told = why + "; reconnecting in ";
  for (int attempt = 0;; ++attempt) {
    const int pause = ReconnectPause(attempt);
    WriteNotice(told + Seconds(pause));
    if (!Pause(pause, until)) return Succeeded();

    // A try is no record to finish: Ctrl-C or SIGTERM ends its waits at once.
    EndLineWaitsOnTermination(true);
    Identity identity;
    Outcome tried = OpenSensorLine(options.line, options.timeoutMs);
    if (tried.status == ExitStatus::Done) tried = IdentifyOnLine(identity);
    EndLineWaitsOnTermination(false);
    if (TerminationRequested()) return Succeeded();
    if (tried.status == ExitStatus::Done) {
      const HardwareInfo& found = identity.hardware.info;
      if (!SameSensor(lost, found)) {
        return Failure(ExitStatus::Refused, "reconnected to a different sensor (serial " +
                                                SerialNumberText(found.serial) + ", was " +
                                                SerialNumberText(lost.serial) + ") on " +
                                                SensorLineName() +
                                                ": run ended; start it again to take this sensor");
      }
      WriteNotice("reconnected to sensor serial " + SerialNumberText(found.serial) + " on " +
                  SensorLineName() + "; run goes on");
      return std::nullopt;
    }
    // Asking again would only refuse it again.
    if (identity.refusal && RefusedForGood(identity.refusal->reason)) {
      return Failure(
          ExitStatus::Refused,
          "reconnected to a sensor this program does not take: run ended; " + tried.message);
    }
    CloseSensorLine();
    told = tried.message + "; next try in ";
  }
}
