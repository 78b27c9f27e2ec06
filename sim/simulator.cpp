#include "sim/simulator.h"

#include "files/capture_file.h"

#include <vector>

#include <QHostAddress>

#include "sim/orders.h"
#include "sim/surface.h"

namespace sim {

Simulator::Simulator(const Options& options, QObject* parent) : QObject(parent), options_(options) {
  core_.start_state = DefaultSensorState(options.identity);
  core_.start_state.baud_index = options.baud_index;
  if (options.taught) {
    // RAM and EEPROM get the same taught values, as they do in the default state.
    core_.start_state.ram_sets.fill(TaughtParamSet());
    core_.start_state.ee_sets = core_.start_state.ram_sets;
    core_.start_state.ram_tables.fill(TaughtTeachTable(options.identity.adc_max));
    core_.start_state.ee_tables = core_.start_state.ram_tables;
  }
  // Copied only after the options are applied, so the sensor starts in the very state that a reset
  // returns to.
  core_.state = core_.start_state;
  for (const FaultRule& rule : options.faults) {
    core_.faults.Add(rule);
  }
  trigger_timer_.setTimerType(Qt::PreciseTimer);
  connect(&trigger_timer_, &QTimer::timeout, this, &Simulator::TriggerTick);
}

bool Simulator::Start(std::string& error) {
  if (!options_.replay.empty()) {
    CaptureContents capture = ReadCapture(options_.replay);
    if (!capture.readable) {
      error = "cannot replay '" + options_.replay + "': " + capture.error;
      return false;
    }
    core_.recording =
        std::make_shared<RecordingPlayer>(std::move(capture.frames), options_.speed, capture.cut);
  }
  const SessionOptions session{.idle_ms = options_.idle_ms, .pace = options_.pace};
  if (options_.tcp) {
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(options_.listen))) {
      error = "bad listen address '" + options_.listen + "'";
      return false;
    }
    tcp_ = std::make_unique<TcpEndpoint>(
        core_, session,
        TcpOptions{.one_client = options_.one_client, .release_ms = options_.release_ms});
    if (!tcp_->Listen(address, static_cast<quint16>(options_.tcp_port), error)) {
      return false;
    }
  }
  if (options_.pty) {
    pty_ = std::make_unique<PtyEndpoint>(core_, session);
    if (!pty_->Open(options_.pty_link, error)) {
      return false;
    }
  }
  if (!options_.control.empty()) {
    control_ = std::make_unique<ControlServer>(core_);
    if (!control_->Listen(options_.control, error)) {
      return false;
    }
  }
  trigger_timer_.start(options_.trigger_ms);
  return true;
}

std::string Simulator::EndpointLines() const {
  std::string lines;
  if (tcp_) {
    lines += "TCP " + std::to_string(tcp_->port()) + "\n";
  }
  if (pty_) {
    lines += "PTY " + pty_->path() + "\n";
  }
  if (control_) {
    lines += "CONTROL " + options_.control + "\n";
  }
  return lines;
}

void Simulator::TriggerTick() {
  // Checked on each tick while the timer keeps running, so a client that changes the mode in RAM
  // sees the effect at the next tick.
  if (!TriggerModeOn(core_.state)) {
    return;
  }
  std::vector<Session*> listening;
  // An endpoint that was not opened, or has no session now, gives null and is passed over.
  for (Session* s : {tcp_ ? tcp_->session() : nullptr, pty_ ? pty_->session() : nullptr}) {
    if (s != nullptr && s->TakesUnsolicited()) {
      listening.push_back(s);
    }
  }
  // Leaves before TriggerPlan, so no evaluation is made and no fault is taken when nobody can
  // receive the frame.
  if (listening.empty()) {
    return;
  }
  // One evaluation per trigger: every line that listens gets the same frame.
  const SendPlan plan = TriggerPlan(core_);
  for (Session* s : listening) {
    s->SendUnsolicited(plan);
  }
}

}  // namespace sim
