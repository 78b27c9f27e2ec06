/*
 * Opens, names, identifies and closes the one line the program talks to its sensor over: TCP,
 * serial or a replay. Opening first settles the options or the saved connection into a target,
 * then connects and raises the flag of that kind of line. Those connection flags are globals
 * shared with the link layer, and the open check and the closing go by them. Identification needs
 * a line opened beforehand. A termination request can cut the line's waits short, under a switch
 * the commands turn on and off.
 */
#include "cli/sensor_line.h"

#include <cstdint>
#include <string_view>

#include "cli/failure_text.h"
#include "cli/replay.h"
#include "cli/termination.h"
#include "files/connection_settings.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "ui/utility.h"

namespace {

// The port number a serial device given by its path is opened under.
constexpr int kDevicePort = 1;
constexpr int kQueueSize = 4096;

// Set before the connection is tried, so that a failure can name the line, and kept after closing,
// so that messages about a lost line still can.
std::string lineName;
// On from the start, so a termination request also ends the waits of the first opening.
bool endWaitsOnTermination = true;

void EndLineWaits() {
  exit_flag = 1;
  AbandonTcpWaits();
}

// What the options come down to before anything is opened. comType decides which fields count:
// host and tcpPort for TCP, serialPort, device and baudIndex for serial.
struct LineTarget {
  std::uint16_t comType = COMTYPE_RS232;
  std::string host;
  std::int32_t tcpPort = DEFAULT_TCP_PORT;
  int serialPort = DEFAULT_RS232_PORT;
  std::string device;  // empty: the port map's device of serialPort
  std::uint16_t baudIndex = DEFAULT_BAUD_INDEX;
  std::string origin;  // where the settings came from, for messages
};

// The saved connection: the window's settings file, or the one --settings names.
Outcome SavedTarget(const LineChoice& choice, LineTarget& target) {
  const std::string file =
      choice.settingsFile.empty() ? CurrentSettingsFile(GetProjectDir()) : choice.settingsFile;
  const SavedConnection read = ReadConnectionSettings(file);
  if (!read.refusal.empty()) {
    return Failure(ExitStatus::FileError,
                   "the settings file \"" + file +
                       "\" holds no connection to use: " + read.refusal +
                       "; save the connection in the window, or give --tcp or --serial");
  }
  const auto& saved = read.settings;
  // A missing file is an error only when --settings named it; when the window's own file is
  // missing, the default settings are used instead.
  if (!saved && !choice.settingsFile.empty()) {
    return Failure(ExitStatus::FileError, "the settings file \"" + file +
                                              "\" cannot be read; check the path given to "
                                              "--settings");
  }
  // Without a settings file the window starts with its start values, and so does this.
  const ConnectionSettings settings = saved.value_or(ConnectionSettings{});
  // Worded to fit both in parentheses and after "no sensor address is" in the message below.
  target.origin =
      saved ? "saved in \"" + file + "\"" : "the default (no settings file \"" + file + "\")";
  target.comType = settings.comType;
  target.baudIndex = settings.baudIndex;
  if (settings.comType == COMTYPE_TCP) {
    if (choice.baudIndex) {
      return Failure(ExitStatus::Usage,
                     "--baud is for the serial line, and the saved connection "
                     "is TCP; give --serial PORT|DEVICE with it");
    }
    target.host = settings.ipHostName;
    target.tcpPort = TcpPortFromText(settings.portNumber);
    if (target.host.empty()) {
      return Failure(ExitStatus::NoConnection,
                     "no sensor address is " + target.origin +
                         "; give one with --tcp HOST[:PORT], or save it in the window");
    }
    // The saved port is text, so its range is checked before a connect is tried: 1 and 65535 pass,
    // 0 and 65536 are refused.
    if (target.tcpPort < 1 || target.tcpPort > 65535) {
      return Failure(ExitStatus::NoConnection, TcpPortRangeText(settings.portNumber) + " (" +
                                                   target.origin +
                                                   "); give one with --tcp HOST:PORT");
    }
  } else {
    // device stays empty here, which leaves the choice of device to the port map. --baud overrides
    // the saved rate for this run only.
    target.serialPort = settings.rs232Port;
    if (choice.baudIndex) target.baudIndex = *choice.baudIndex;
  }
  return Succeeded();
}

Outcome Target(const LineChoice& choice, LineTarget& target) {
  switch (choice.kind) {
    case LineChoice::Kind::Saved:
      return SavedTarget(choice, target);
    case LineChoice::Kind::Tcp:
      target.comType = COMTYPE_TCP;
      target.host = choice.host;
      target.tcpPort = choice.tcpPort;
      target.origin = "given with --tcp";
      return Succeeded();
    // Leaves the target untouched: OpenSensorLine has dealt with a replay before it asks for a
    // target.
    case LineChoice::Kind::Replay:
      return Succeeded();
    case LineChoice::Kind::Serial:
      target.comType = COMTYPE_RS232;
      target.serialPort = choice.device.empty() ? choice.serialPort : kDevicePort;
      target.device = choice.device;
      target.baudIndex = choice.baudIndex.value_or(DEFAULT_BAUD_INDEX);
      target.origin = "given with --serial";
      return Succeeded();
  }
  return Succeeded();
}

// Fills the connection globals before LineName(), which takes no arguments. replySeconds is in
// seconds and the connect's limit in milliseconds, doubled: 1.5 s for a reply gives 3000 ms to
// connect.
Outcome OpenTcp(const LineTarget& target, double replySeconds) {
  comtype = COMTYPE_TCP;
  szIPhostName = target.host;
  szPortNum = std::to_string(target.tcpPort);
  tcp_port = target.tcpPort;
  lineName = LineName();
  std::uint32_t handle = 0;
  // A connect may take twice a reply's time, as the window allows it.
  const int code = ConnectToTCPServer(&handle, tcp_port, target.host, CC_ClientTCP, nullptr,
                                      static_cast<int>(2000.0 * replySeconds));
  if (code < 0) {
    return Failure(ExitStatus::NoConnection,
                   "cannot connect to " + lineName + " (" + target.origin +
                       "): " + TcpLastConnectFailure() + " [" + std::string(TcpErrorText(code)) +
                       "]; check that the sensor is on and the address is right (--tcp "
                       "HOST[:PORT])");
  }
  // Handle and flag are set only once connected, so that after a failed connect CloseSensorLine
  // has nothing of this try to disconnect.
  tcp_hconversation = handle;
  tcp_con = 1;
  return Succeeded();
}

Outcome OpenSerial(const LineTarget& target, double replySeconds) {
  comtype = COMTYPE_RS232;
  rs232port = static_cast<std::uint16_t>(target.serialPort);
  rs232baudrate = target.baudIndex;
  lineName = SerialLineName(rs232port, target.device);
  const int code = OpenComConfig(rs232port, target.device, BaudRateOf(target.baudIndex),
                                 PARITY_NONE, 8, 1, kQueueSize, kQueueSize);
  if (code < 0) {
    // The port's own account of the failure comes first; the general text for the code stands in
    // when there is none.
    std::string reason = ComOpenFailureText(rs232port);
    if (reason.empty()) reason = ComErrorText(code);
    return Failure(ExitStatus::NoConnection,
                   "cannot open " + lineName + " (" + target.origin + "): " + reason +
                       "; check the device and its permissions, or give another with --serial "
                       "PORT|DEVICE");
  }
  SetComTime(rs232port, replySeconds);
  // Both queues are emptied before the first request, so that leftover bytes are not taken for its
  // reply.
  FlushInQ(rs232port);
  FlushOutQ(rs232port);
  SetCTSMode(rs232port, 0);
  rs232_con = 1;
  return Succeeded();
}

}  // namespace

Outcome OpenSensorLine(const LineChoice& choice, const std::optional<int>& timeoutMs) {
  // The line as a program starts it: nothing open, nothing received.
  InitConnection();
  // Whoever opens again closes the old line first, as Reconnect does with CloseSensorLine before
  // each try.
  InitSensorLine();
  CloseReplay();
  if (choice.kind == LineChoice::Kind::Replay) {
    if (timeoutMs) SetReplyTimeout(*timeoutMs / 1000.0);
    Outcome o = OpenReplay(choice);
    // Asked for after OpenReplay, once the transport is in place, and also when the replay could
    // not be opened.
    lineName = LineName();
    return o;
  }
  LineTarget target;
  if (Outcome o = Target(choice, target); o.status != ExitStatus::Done) return o;
  const bool tcp = target.comType == COMTYPE_TCP;
  // Set only once the target is settled: a refused target returns above and leaves the reply
  // timeout as it was.
  if (timeoutMs) SetReplyTimeout(*timeoutMs / 1000.0);
  // In seconds whatever the source: a timeoutMs of 2500 gives 2.5, TCP_TIMEOUT is in milliseconds
  // and divided, TIMEOUT is in seconds already.
  const double replySeconds = timeoutMs ? *timeoutMs / 1000.0
                              : tcp     ? TCP_TIMEOUT / 1000.0
                                        : TIMEOUT;
  return tcp ? OpenTcp(target, replySeconds) : OpenSerial(target, replySeconds);
}

const std::string& SensorLineName() {
  return lineName;
}

bool SensorLineOpen() {
  return tcp_con > 0 || rs232_con > 0 || ReplayOpen();
}

// Goes by the flags and clears them, so a second call finds nothing to close; Reconnect relies on
// this when it closes a line that may have failed half way.
void CloseSensorLine() {
  // Our end closes with the program: the sensor sees it at once, and a
  // sensor that never lets go must not hold up the end.
  if (tcp_con > 0) DisconnectFromTCPServer(tcp_hconversation);
  if (rs232_con > 0) CloseCom(rs232port);
  tcp_con = 0;
  tcp_hconversation = 0;
  rs232_con = 0;
  CloseReplay();
}

void TerminationCame() {
  if (endWaitsOnTermination) EndLineWaits();
}

// A request that came while the switch was off is caught up with here. Without the check, turning
// it on after Ctrl-C would leave the next wait to run its full time.
void EndLineWaitsOnTermination(bool on) {
  endWaitsOnTermination = on;
  if (on && TerminationRequested()) EndLineWaits();
}

Outcome IdentifyOnLine(Identity& identity) {
  const Answer<Identity> answer = IdentifySensor();
  // Copied before the answer is checked: Reconnect reads the refusal out of identity after a
  // failed try, to tell whether trying again makes sense.
  identity = answer.value;
  const std::string what = "identifying the sensor";
  if (!answer) return SensorFailure(what, answer);
  if (identity.accepted()) return Succeeded();
  const Refusal& refusal = *identity.refusal;
  // The reasons fall into two statuses: an unusable reply is reported as a failure of the sensor's
  // answer, while a sensor that identified itself but does not suit the program ends as Refused.
  switch (refusal.reason) {
    case RefusalReason::NoEcho:
    case RefusalReason::NoVersion:
    case RefusalReason::NoHardware:
      // A reply came, but not one identification can go on with (a version
      // reply too short to hold the version text).
      return SensorFailure(what, LineFailure::BadReply, 0, answer.text);
    case RefusalReason::UnknownFamily:
      return Failure(ExitStatus::Refused, "sensor refused: \"" + identity.version.display +
                                              "\" is no sensor family this program drives");
    case RefusalReason::IncompatibleFamily:
    case RefusalReason::FirmwareTooOld:
    case RefusalReason::FirmwareTooNew:
      break;
  }
  // The window's message box, else its status line.
  return Failure(ExitStatus::Refused,
                 "sensor refused: " + (refusal.message.empty() ? refusal.status : refusal.message));
}
