// Reconnecting after a lost line: the countdown, the tries and the resume.

#include "app/reconnect.h"

#include <cstdint>
#include <string>

#include "app/connection_tab.h"
#include "app/enabling.h"
#include "app/identification.h"
#include "app/operation_queue.h"
#include "app/status_line.h"
#include "app/window_replay.h"
#include "link/connection.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "sensor/reconnect.h"
#include "sensor/serial_number.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kSecondMs = 1000;
constexpr std::string_view kEnded = "Reconnecting ended";

enum class Phase : std::uint8_t {
  Idle,
  CountingDown,  // a tick comes every second
  Trying,        // CONNECT runs, or waits for the line
};

struct Retry {
  Phase phase = Phase::Idle;
  LoopKind loop = LoopKind::Run;
  HardwareInfo lost{};  // the sensor whose line was lost
  int attempt = 0;      // tries made so far
  int secondsLeft = 0;
  // Which countdown a posted tick belongs to: ticks of an ended one find
  // another number and do nothing.
  std::uintptr_t round = 0;
};

Retry retry;
int secondMs = kSecondMs;
// STOP was enabled for the retrying on a line that had gone.
bool stopKeptUsable = false;

std::string LoopName(LoopKind loop) {
  return loop == LoopKind::Run ? "RUN" : "VIDEO";
}

bool LineOpen() {
  return tcp_con > 0 || rs232_con > 0;
}

bool OptionOn() {
  int on = 0;
  return GetCtrlVal(pConn, CONN_CHECKreconnect, on) >= 0 && on == 1;
}

std::string CountdownText() {
  return std::string(kReconnectCountdown) + std::to_string(retry.secondsLeft) + " s";
}

// A closed line dims STOP with the other sensor buttons; while retrying, it
// is how the operator ends the retrying, so it stays usable.
void KeepStopUsable() {
  if (retry.phase == Phase::Idle || LineOpen()) return;
  SetCtrlAttribute(pPA, PANEL_BTNStop, Attr::Dimmed, 0);
  stopKeptUsable = true;
}

void Tick(void* round);

void PostTick() {
  PostDelayedCall(Tick, reinterpret_cast<void*>(retry.round), secondMs);
}

void StartCountdown() {
  retry.phase = Phase::CountingDown;
  retry.secondsLeft = ReconnectPause(retry.attempt);
  ++retry.round;
  ReportConnection(CountdownText());
  CallWhenLineReleased(KeepStopUsable);
  PostTick();
}

// The loop starts as the operator's click would start it.
void Resume(LoopKind loop) {
  const int button = loop == LoopKind::Run ? PANEL_BTNRun : PANEL_BTNVideo;
  DeliverEvent(pPA, button, EVENT_LEFT_CLICK);
  DeliverEvent(pPA, button, EVENT_COMMIT);
}

void Try(int, int) {
  // Ended while the try waited for the line.
  if (retry.phase != Phase::Trying) return;
  const bool identified = ConnectToSensor() == 1;
  // STOP, DISCONNECT or CONNECT during the try: the operator decides now.
  if (retry.phase != Phase::Trying) return;
  if (exit_flag != 0) {
    retry.phase = Phase::Idle;
    return;
  }
  if (!identified) {
    // A sensor the program does not take has told the operator why; another
    // try would only tell it again.
    if (const auto refusal = LastRefusal(); refusal && RefusedForGood(*refusal)) {
      retry.phase = Phase::Idle;
      ReportConnection("Reconnected to a sensor this program does not take - " +
                       LoopName(retry.loop) + " not resumed");
      return;
    }
    ++retry.attempt;
    StartCountdown();
    return;
  }
  retry.phase = Phase::Idle;
  const std::string loop = LoopName(retry.loop);
  if (!SameSensor(retry.lost, hwinfo)) {
    ReportConnection("Reconnected to a different sensor (serial " +
                     SerialNumberText(hwinfo.serial) + ", was " +
                     SerialNumberText(retry.lost.serial) + ") - " + loop + " not resumed");
    return;
  }
  AppendConnLog("Reconnected to sensor serial " + SerialNumberText(hwinfo.serial) + " - " + loop +
                " resumed");
  Resume(retry.loop);
}

void Tick(void* round) {
  if (retry.phase != Phase::CountingDown ||
      reinterpret_cast<std::uintptr_t>(round) != retry.round) {
    return;
  }
  if (exit_flag != 0) {
    retry.phase = Phase::Idle;
    return;
  }
  if (--retry.secondsLeft > 0) {
    ShowStatusLine(CountdownText());
    PostTick();
    return;
  }
  retry.phase = Phase::Trying;
  RunOnFreeLine(Try);
}

}  // namespace

void LoopEndedOnFailure(LoopKind loop, LineFailure failure) {
  if (exit_flag != 0 || !LineWasLost(failure) || !OptionOn()) return;
  // A recording has no sensor to get back: what it lost then stays lost.
  if (WindowReplaying()) return;
  // A loop that fails while retrying (RUN clicked during the countdown) keeps
  // the sensor of the first loss: a try that failed half-way may have read
  // another sensor's serial number into hwinfo.
  if (retry.phase == Phase::Idle) retry.lost = hwinfo;
  retry.loop = loop;
  retry.attempt = 0;
  StartCountdown();
}

bool EndReconnecting() {
  if (retry.phase == Phase::Idle) return false;
  retry.phase = Phase::Idle;
  ++retry.round;
  return true;
}

void DimStopKeptForRetrying() {
  if (!stopKeptUsable || retry.phase != Phase::Idle) return;
  stopKeptUsable = false;
  if (!LineOpen() && pPA > 0) DimmConnectionButtons(1);
}

bool Reconnecting() {
  return retry.phase != Phase::Idle;
}

void SetReconnectSecond(int ms) {
  secondMs = ms > 0 ? ms : kSecondMs;
}

int CC_CHECKreconnect(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, on);
  if (on == 0 && EndReconnecting()) {
    ReportConnection(kEnded);
    DimStopKeptForRetrying();
  }
  return 0;
}
