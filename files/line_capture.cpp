/*
 * Records the frames passing over the line, each with its wall-clock time and kind. Start opens a
 * CaptureWriter and registers Watch with the capture's address as context; frame events then go
 * through Watch into the writer until Stop ends both. Notes on the sensor's identity enter the
 * same writer, and LossText puts into words what did not get in.
 */
#include "files/line_capture.h"

#include <chrono>

#include "common/program_identity.h"
#include "link/connection.h"
#include "link/line_clock.h"
#include "link/port_map.h"
#include "link/rs232.h"

namespace {

// Goes from the highest four bits down and keeps leading zeros, so 0x1A gives "0x0000001A".
std::string Hex32(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0x0FU];
  return text;
}

std::string Plural(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

LineCapture::LineCapture(std::unique_ptr<CaptureWriter> writer) : writer_(std::move(writer)) {
  clockStart_ = FrameClockNow();
  wallStart_ = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
}

// Without this Stop the list of watchers would keep the address of a destroyed object.
LineCapture::~LineCapture() {
  Stop();
}

// Returns null with error set on failure. The registered context is the object's bare address, so
// the capture has to stay where it was created for as long as it watches.
std::unique_ptr<LineCapture> LineCapture::Start(const std::string& path, std::string& error,
                                                CaptureWriter::Limits limits) {
  auto writer = CaptureWriter::Open(path, CaptureHeaderOfLine(), limits, error);
  if (writer == nullptr) return nullptr;
  std::unique_ptr<LineCapture> capture(new LineCapture(std::move(writer)));
  if (!AddFrameWatcher(Watch, capture.get())) {
    error = "too many watch the line already";
    return nullptr;
  }
  // Set only after registration succeeded; on the failure path above, the destructor's Stop then
  // closes the writer without removing a watcher that was never added.
  capture->watching_ = true;
  return capture;
}

// The watcher is removed before the writer closes, because Watch passes frames to that writer. The
// destructor calls this again after an explicit Stop, so Close must bear a repeated call.
void LineCapture::Stop() {
  if (watching_) RemoveFrameWatcher(Watch, this);
  watching_ = false;
  writer_->Close();
}

std::int64_t LineCapture::WallMicroseconds(std::int64_t frameClock) const {
  // The line's own pairing of the clocks: a record stamped with its arrival
  // (link/line_clock.h) tells the very time its frame has here.
  return FrameWallMicroseconds(frameClock);
}

void LineCapture::Watch(void* context, const FrameEvent& event) {
  auto* self = static_cast<LineCapture*>(context);
  CapturedKind kind = CapturedKind::Received;
  switch (event.direction) {
    case FrameDirection::Sent:
      kind = CapturedKind::Sent;
      break;
    case FrameDirection::Received:
      // A stray frame arrives with direction Received and is told apart by its outcome alone.
      kind = event.outcome == FrameOutcome::Stray ? CapturedKind::Stray : CapturedKind::Received;
      break;
    case FrameDirection::ByItself:
      kind = CapturedKind::ByItself;
      break;
  }
  self->writer_->Add(self->WallMicroseconds(event.time), kind, event.outcome, event.bytes);
}

void LineCapture::NoteIdentity(std::string_view versionText, const HardwareInfo& hardware) {
  // Once stopped, the writer is closed and takes no more notes.
  if (!watching_) return;
  const std::string text = IdentityNoteText(versionText, hardware);
  writer_->Add(WallMicroseconds(FrameClockNow()), CapturedKind::Note, FrameOutcome::Sent,
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Empty when nothing was lost. One overflowed frame and three beyond the size limit give two parts
// joined by "; ", the first beginning "1 frame not", the second "3 frames not".
std::string LineCapture::LossText() const {
  const CaptureWriter::Losses losses = writer_->LossesSoFar();
  std::string text;
  const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  if (losses.overflowed > 0) {
    add(Plural(losses.overflowed, "frame", "frames") +
        " not in the capture (its queue was full; the capture notes where)");
  }
  if (losses.notWritten > 0) {
    // An empty writeError means the frames were left out for the size limit, not for a failed
    // write.
    add(Plural(losses.notWritten, "frame", "frames") + " not in the capture (" +
        (losses.writeError.empty() ? "its size limit was reached"
                                   : "it could not be written: " + losses.writeError) +
        ")");
  } else if (!losses.writeError.empty()) {
    // A write error is reported even when no frame was counted as lost to it.
    add("the capture could not be written: " + losses.writeError);
  }
  return text;
}

CaptureHeader CaptureHeaderOfLine() {
  CaptureHeader header;
  header.program = std::string(kSoftName) + " " + VUDAD_VERSION;
  if (comtype == COMTYPE_TCP) {
    header.lineKind = "tcp";
    header.lineSettings = szIPhostName.str() + ":" + std::to_string(tcp_port);
  } else {
    header.lineKind = "serial";
    // A device named for the port comes first; the path made from the port number is the fallback.
    std::string device = ComNamedDevice(rs232port);
    if (device.empty()) device = SerialDevicePath(rs232port);
    header.lineSettings = device + " " + std::to_string(BaudRateOf(rs232baudrate)) + " 8N1";
  }
  return header;
}

// Gives "key=value" lines parted by line feeds, with none after the last.
std::string IdentityNoteText(std::string_view versionText, const HardwareInfo& hardware) {
  std::string text = "sensor.version=" + std::string(versionText);
  // The version text is the sensor's own: a line break in it must not start a key.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // The other keys are added only after the loop, which would otherwise turn their separating line
  // feeds into blanks.
  text += "\nsensor.serial=" + std::to_string(hardware.serial);
  text += "\nsensor.firmware=" + std::to_string(hardware.firmware);
  text += "\nsensor.identification=" + Hex32(hardware.identification);
  text += "\nsensor.board=" + std::to_string(hardware.board);
  text += "\nsensor.pixels=" + std::to_string(hardware.pixels);
  text += "\nsensor.adcmax=" + std::to_string(hardware.adcMax);
  return text;
}
