// velmar-vudad-cli: the sensor operated from the command line, without a
// window. Opens the line, identifies the sensor as the window does, runs one
// command, and ends with an exit status that tells how it went.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/audit.h"
#include "cli/capture.h"
#include "cli/commands.h"
#include "cli/event_loop.h"
#include "cli/failure_text.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/replay.h"
#include "cli/sensor_line.h"
#include "cli/standard_output.h"
#include "cli/termination.h"

namespace {

// Hands the identified sensor to the command's function. There is no default case, so a compiler
// that checks switches over enumerations can point out a command added without a case here.
Outcome RunOnSensor(const Options& options, const Identity& identity) {
  switch (options.command) {
    case Command::Identify:
      return IdentifyCommand(options, identity);
    case Command::Get:
      return GetCommand(options, identity);
    case Command::Send:
      return SendCommand(options, identity);
    case Command::Run:
      return RunCommand(options, identity);
    case Command::Record:
      return RecordCommand(options);
    case Command::Video:
      return VideoCommand(options, identity);
    case Command::Spectrum:
      return SpectrumCommand(options);
    case Command::Teach:
      return TeachCommand(options, identity);
    case Command::Reset:
      return ResetCommand(options, identity);
    case Command::HwInfo:
      return HwInfoCommand(options, identity);
    case Command::Backup:
      return BackupCommand(options, identity);
    case Command::Restore:
      return RestoreCommand(options, identity);
    case Command::Watch:
      return WatchCommand(options, identity);
    case Command::Diff:
      return DiffCommand(options, &identity);
    case Command::Audit:
      return AuditCommand(options);
    case Command::Serve:
      return ServeCommand(options, identity);
    case Command::WhatIf:
      return WhatIfCommand(options);
    case Command::TeachAssist:
      return TeachAssistCommand(options);
  }
  return Succeeded();
}

// run, serve and record end in order at a signal, after a whole record, with 0;
// watch after the poll under way.
bool EndsInOrderAtASignal(Command command) {
  return command == Command::Run || command == Command::Serve || command == Command::Record ||
         command == Command::Watch;
}

// A signal ends the connect, the identification and the other commands at
// once: what then failed failed for it.
Outcome Run(const Options& options) {
  // Every check up to the opening of the line returns its own failure, so bad input ends the
  // program before a sensor is contacted.
  if (Outcome o = RefuseChangesDuringReplay(options); o.status != ExitStatus::Done) return o;
  UseAuditSettings(options);
  // These three work without a connection, so they return before the line is opened.
  if (options.command == Command::Audit) return AuditCommand(options);
  if (options.command == Command::WhatIf) return WhatIfCommand(options);
  if (options.command == Command::TeachAssist) return TeachAssistCommand(options);
  if (Outcome o = CheckParameterFile(options); o.status != ExitStatus::Done) return o;
  if (Outcome o = CheckRestoreFile(options); o.status != ExitStatus::Done) return o;
  if (Outcome o = CheckGoldenFile(options); o.status != ExitStatus::Done) return o;
  // With a sensors file the connections come from that file, so the single line below is not
  // opened.
  if (options.command == Command::Backup && !options.sensorsFile.empty()) {
    return BackupSensorsCommand(options);
  }
  if (options.command == Command::Diff && !DiffNeedsSensor(options)) {
    // The null identity marks a comparison made without a sensor; RunOnSensor passes a real one.
    return DiffCommand(options, nullptr);
  }
  if (ChangesTheSensor(options.command)) {
    if (Outcome o = CheckAuditBeforeChange(); o.status != ExitStatus::Done) return o;
  }
  if (Outcome o = OpenSensorLine(options.line, options.timeoutMs); o.status != ExitStatus::Done) {
    // A signal can itself break the opening; the outcome then names the signal and not the line
    // error it caused.
    return TerminationRequested() ? TerminationOutcome() : o;
  }
  // Capture starts between opening and identification, so the identification falls within it. On
  // failure the line is closed here, because this return skips the common exit below.
  if (Outcome o = StartCapture(options); o.status != ExitStatus::Done) {
    CloseSensorLine();
    return o;
  }
  Identity identity;
  Outcome outcome = IdentifyOnLine(identity);
  // This replaces a successful identification too: a signal that came by now keeps the command
  // from starting.
  if (TerminationRequested()) outcome = TerminationOutcome();
  if (outcome.status == ExitStatus::Done) NoteCapturedIdentity(identity);
  if (outcome.status == ExitStatus::Done) {
    const bool inOrder = EndsInOrderAtASignal(options.command);
    // Switched off only after the identification, so that until then a signal still cuts a wait on
    // the line short, for these commands as well.
    if (inOrder) EndLineWaitsOnTermination(false);
    outcome = RunOnSensor(options, identity);
    // A command that finished although a signal came keeps its success; only a failure is put down
    // to the signal.
    if (!inOrder && outcome.status != ExitStatus::Done && TerminationRequested()) {
      outcome = TerminationOutcome();
    }
  }
  CloseSensorLine();
  // The capture ends after the line is closed, and it takes the outcome so far and gives back the
  // one the program ends with.
  return EndCapture(outcome);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseOptions(args);
  // A usage error wins over --help and --version, even when these stand before the faulty
  // argument.
  if (parsed.error.status != ExitStatus::Done) return Finish(parsed.error);
  const Options& options = parsed.options;
  if (options.help) {
    WriteOutput(options.commandGiven ? CommandHelp(options.command) : ProgramHelp());
    return Finish(Succeeded());
  }
  if (options.version) {
    WriteOutput(VersionText());
    return Finish(Succeeded());
  }

  // Help, version and usage errors have ended by now, so they run without signal handling or event
  // loop. All of this setup stands before Run, which opens the line and waits on it.
  CatchTermination();
  StartEventLoop(argc, argv);
  InstallLineWait();
  WatchDescriptor(TerminationWakeFd(), TerminationCame);
  ListenToLineReports();
  return Finish(Run(options));
}
