/*
 * Plays a recorded capture through the link layer in place of a sensor. Opening reads the capture,
 * builds a transport from its frames and registers it as the line's transport; closing takes it
 * out again. A separate check, which looks only at the options, turns away commands that would
 * change a sensor.
 */
#include "cli/replay.h"

#include <memory>
#include <string>

#include "cli/audit.h"
#include "files/capture_file.h"
#include "link/exchange.h"
#include "link/replay_transport.h"
#include "link/transport.h"

namespace {

// Owns the transport; the link layer is handed only a raw pointer to it, so it has to outlive its
// registration.
std::unique_ptr<ReplayTransport> replay;

}  // namespace

Outcome RefuseChangesDuringReplay(const Options& options) {
  if (options.line.kind != LineChoice::Kind::Replay) return Succeeded();
  const Command c = options.command;
  if (!ChangesTheSensor(c)) return Succeeded();
  return Failure(ExitStatus::ReplayRefused,
                 std::string(CommandName(c)) +
                     " would change the sensor, and --replay plays a recording of one: " +
                     "nothing would reach a sensor; give --tcp or --serial to " + CommandName(c) +
                     " to a sensor");
}

Outcome OpenReplay(const LineChoice& choice) {
  const CaptureContents capture = ReadCapture(choice.replayFile);
  if (!capture.readable || capture.frames.empty()) {
    const std::string why = capture.readable ? "it holds no frames" : capture.error;
    return Failure(ExitStatus::FileError, "the recording \"" + choice.replayFile +
                                              "\" cannot be played: " + why +
                                              "; give a capture written with --capture FILE");
  }
  ReplayOptions options;
  options.speed = choice.replaySpeed.value_or(1.0);
  options.replyLimit = capture.header.lineKind == "tcp" ? TIMEOUT + 0.5 : TIMEOUT;
  options.cut = capture.cut;
  options.startWallMicroseconds = capture.header.startMicroseconds;
  options.name = "recording " + choice.replayFile;
  // An earlier replay has to be closed by now, as OpenSensorLine does: this assignment destroys
  // the old transport.
  replay = std::make_unique<ReplayTransport>(capture.frames, options);
  SetLineTransport(replay.get());
  return Succeeded();
}

void CloseReplay() {
  if (replay == nullptr) return;
  // Unregistered before it is destroyed, so that the link layer keeps no pointer to a freed
  // transport.
  SetLineTransport(nullptr);
  replay.reset();
}

bool ReplayOpen() {
  return replay != nullptr && replay->IsOpen();
}
