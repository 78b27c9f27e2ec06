// serve: run's record loop, its records served to PLCs over Modbus TCP as
// well (beside standard output and --mqtt when given), and the commands the
// PLCs leave in the server's mailbox carried out between two records, as the
// window carries out a click during RUN.

#include <string>

#include "cli/audit.h"
#include "cli/commands.h"
#include "cli/run_loop.h"
#include "files/audit_trail.h"
#include "model/parameter_set.h"
#include "sensor/commands.h"
#include "sensor/serial_number.h"
#include "sensor/transfer.h"
#include "serve/modbus_server.h"

namespace {

ServedIdentity ServedIdentityOf(const Identity& identity) {
  ServedIdentity served;
  served.programName = kProgramName;
  served.programVersion = VUDAD_VERSION;
  served.family = identity.family != nullptr ? std::string(identity.family->name) : std::string();
  served.versionText = identity.version.text;
  served.firmware = identity.hardware.info.firmware;
  served.serial = SerialNumber(identity.hardware.info.serial);
  served.hardwareType = identity.limits.hwType;
  return served;
}

std::string SetName(std::uint16_t set) {
  return "SET" + std::to_string(set);
}

// TEACH, RESET and the choice of the deciding set, each as its click does it,
// TEACH and RESET written to the audit log as the teach and reset commands
// write them.
class MailboxCarrier {
 public:
  explicit MailboxCarrier(const Identity& identity)
      : maxVect_(identity.limits.maxVect), sensor_(AuditSensorOf(identity)) {}

  LoopCommandResult operator()(const LoopCommand& command) const {
    const LoopCommandResult result = CarryOut(command);
    WriteNotice("Modbus command " + std::to_string(command.sequence) + ": " + Name(command) + ": " +
                ResultName(result));
    return result;
  }

 private:
  LoopCommandResult CarryOut(const LoopCommand& c) const {
    switch (c.kind) {
      case LoopCommandKind::Teach: {
        // Rows as the teach table shows them, from 1.
        if (c.argument < 1 || c.argument > maxVect_ || c.set > 1) {
          return LoopCommandResult::Refused;
        }
        if (!AuditAllows()) return LoopCommandResult::NotNow;
        const auto row = static_cast<std::uint16_t>(c.argument - 1);
        const auto before = ReadBeforeTeach(row, c.set, maxVect_);
        const auto taught = Teach(row, c.set, maxVect_);
        TellUnlogged(AuditLogged(LogTeach(sensor_, row, c.set, before, taught, maxVect_)));
        return taught ? LoopCommandResult::Done : LoopCommandResult::Failed;
      }
      case LoopCommandKind::Reset: {
        if (c.set > 1) return LoopCommandResult::Refused;
        if (!AuditAllows()) return LoopCommandResult::NotNow;
        const auto reset = ResetStoredSpectra(c.argument, c.set);
        TellUnlogged(AuditLogged(LogReset(sensor_, c.argument, c.set, reset)));
        return reset ? LoopCommandResult::Done : LoopCommandResult::Failed;
      }
      case LoopCommandKind::SelectSet:
        return SelectSet(c.argument);
      default:
        return LoopCommandResult::Refused;
    }
  }

  // A change the settings require the audit log for, with a log that cannot
  // be written, is not made (and told); otherwise it goes on.
  static bool AuditAllows() {
    const Outcome checked = CheckAuditBeforeChange();
    if (checked.status == ExitStatus::Done) return true;
    WriteNotice(checked.message);
    return false;
  }

  // A change made but not in the log the settings require: serving goes on,
  // the operator is told.
  static void TellUnlogged(const Outcome& logged) {
    if (logged.status != ExitStatus::Done) WriteNotice(logged.message);
  }

  // The window's set switch: SET0 always; SET1 only while SET0 lets input
  // IN0 choose the set (its trigger mode), otherwise the switch is dimmed.
  static LoopCommandResult SelectSet(std::uint16_t set) {
    if (set > 1) return LoopCommandResult::Refused;
    if (set == 0) return LoopCommandResult::Done;
    const auto set0 = GetParameterSet(Memory::Ram, 0);
    if (!set0) return LoopCommandResult::Failed;
    return set0.value.set.Ext_Trigger_Mode == TRIGGER_SELECTS_SET ? LoopCommandResult::Done
                                                                  : LoopCommandResult::NotNow;
  }

  static std::string Name(const LoopCommand& c) {
    switch (c.kind) {
      case LoopCommandKind::Teach:
        return "TEACH row " + std::to_string(c.argument) + " " + SetName(c.set);
      case LoopCommandKind::Reset:
        return "RESET code " + std::to_string(c.argument) + " " + SetName(c.set);
      case LoopCommandKind::SelectSet:
        return "select " + SetName(c.argument);
      default:
        return "command " + std::to_string(static_cast<unsigned>(c.kind));
    }
  }

  static const char* ResultName(LoopCommandResult result) {
    switch (result) {
      case LoopCommandResult::Done:
        return "done";
      case LoopCommandResult::Failed:
        return "failed";
      case LoopCommandResult::Refused:
        return "refused";
      case LoopCommandResult::NotNow:
        return "not now";
      case LoopCommandResult::Pending:
        break;
    }
    return "pending";
  }

  std::uint16_t maxVect_;
  AuditSensor sensor_;
};

}  // namespace

Outcome ServeCommand(const Options& options, const Identity& identity) {
  ModbusServerSettings settings;
  settings.host = options.modbusHost;
  settings.port = options.modbusPort;
  settings.unit = options.modbusUnit;
  ModbusServer server;
  if (const std::string why = server.Start(settings, ServedIdentityOf(identity)); !why.empty()) {
    return Failure(ExitStatus::NotServed, "cannot serve Modbus TCP on " + why);
  }
  WriteNotice("serving Modbus TCP on " + settings.host + " port " + std::to_string(server.port()) +
              ", unit " + std::to_string(settings.unit));
  RunExtras extras;
  extras.sinks.push_back(&server);
  extras.carry = MailboxCarrier(identity);
  return RunCommand(options, identity, extras);
}
