// Identifying the sensor, step by step and as a whole.

#include "sensor/identify.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string_view>
#include <thread>

#include "link/frame.h"
#include "sensor/ask.h"

namespace {

constexpr std::string_view kEchoOk = "Echo Check - Line Ok!";
constexpr std::string_view kVersionTimeout = "Timeout - reading firmware info!";
constexpr std::string_view kVersionError = "Timeout/Error reading firmware-info!";
constexpr std::string_view kHardwareTimeout = "Timeout-RS-232...";
constexpr std::string_view kHardwareError = "Error reading HARDWARE-info!";
constexpr std::string_view kDumpFailed = "Transmission error [GENERATE HW-INFO-FILE]!";
constexpr std::string_view kDumpDone = "Transmission [HW-INFO-FILE] successful!";
constexpr std::string_view kBaudrateOk = "Baudrate-change OK!";
constexpr std::string_view kBaudrateTimeout = "Timeout: changing RS-232-baudrate...";
constexpr std::string_view kFirmwareOldMessage =
    "Incompatible firmware detected!\nUse VELMAR-Vudad version V1.3 !";
constexpr std::string_view kFirmwareOldStatus = "Use VELMAR-Vudad version V1.3 !";
constexpr std::string_view kFirmwareNewMessage =
    "Incompatible or newer firmware detected!\nPlease use VELMAR-Vudad version newer than V2.0 !";
constexpr std::string_view kFirmwareNewStatus = "Please use VELMAR-Vudad version newer than V2.0 !";

// Arguments passed as {} become empty strings. For the status this is a signal: IdentifySensor
// then keeps the text of the failed step.
Refusal MakeRefusal(RefusalReason reason, int result, std::string_view message,
                    std::string_view status, std::string logText) {
  return Refusal{reason, result, std::string(message), std::string(status), std::move(logText)};
}

// The limits before any hardware record set them.
HardwareLimits StartLimits() {
  // IdentifySensor leaves these in place when the hardware reply failed or came under another
  // order.
  return HardwareLimits{0, 5, 21, 21, ADC_LIMIT, false, false};
}

}  // namespace

Answer<std::int16_t> Echo() {
  const auto reply = Ask(ORD_ECHO, 0);
  if (!reply) return FailureOf<std::int16_t>(reply);
  // The echo carries the serial number in its argument.
  return {static_cast<std::int16_t>(reply.value.argument), LineFailure::None, std::string(kEchoOk)};
}

Answer<VersionInfo> ReadVersion() {
  // No minimum length is asked for, so a short reply still succeeds here. Its length is kept in
  // replyLength, and JudgeVersion refuses it by that.
  const auto reply = Ask(ORD_VERSION, 0);
  if (!reply) return FailureOf<VersionInfo>(reply, std::string(kVersionTimeout));
  // Bytes a short reply did not carry are zero: the receive buffer is cleared first.
  const auto bytes = reply.value.data.first(VERSION_TEXT_SIZE);
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Answer<VersionInfo> answer;
  // Without a zero, find gives npos and substr takes all the bytes, so the text needs no
  // terminator. Assigning to the string copies it out of the receive buffer before the next
  // exchange.
  answer.value.text = data.substr(0, data.find('\0'));
  answer.value.display = VersionDisplayText(answer.value.text);
  answer.value.serial = static_cast<std::int16_t>(reply.value.argument);
  answer.value.replyLength = reply.value.length;
  answer.text = answer.value.display;
  return answer;
}

Answer<HardwareReply> ReadHardware() {
  const auto reply = Ask(ORD_HARDWARE, 0);
  if (!reply) return FailureOf<HardwareReply>(reply, std::string(kHardwareTimeout));
  Answer<HardwareReply> answer;
  answer.value.info = DecodeHardwareInfo(reply.value.data.first<HWINFO_SIZE>());
  // Recorded rather than refused: WorkingPixels and IdentifySensor trust the pixel table and the
  // limits only when this is true.
  answer.value.underHardwareOrder = reply.value.order == ORD_HARDWARE;
  return answer;
}

Answer<HardwareDump> ReadHardwareDump() {
  // A reply shorter than the block would be written out padded with zeros.
  const auto reply = Ask(ORD_HWDUMP, ORD_HWDUMP_RELEASE, {}, HWDUMP_SIZE);
  if (!reply) return FailureOf<HardwareDump>(reply, std::string(kDumpFailed));
  Answer<HardwareDump> answer;
  // Copied into the answer's own array, since the reply only views the receive buffer.
  std::ranges::copy(reply.value.data.first<HWDUMP_SIZE>(), answer.value.begin());
  answer.text = kDumpDone;
  return answer;
}

Answer<Done> ChangeSensorBaudRate(std::uint16_t baudIndex) {
  const auto reply = Ask(ORD_BAUDRATE, baudIndex);
  if (!reply) return FailureOf<Done>(reply, std::string(kBaudrateTimeout));
  return {{}, LineFailure::None, std::string(kBaudrateOk)};
}

// Message and status stay empty, so the operator sees the exchange's own text, which also goes to
// the log.
std::optional<Refusal> JudgeEcho(const Answer<std::int16_t>& echo) {
  if (echo) return std::nullopt;
  return MakeRefusal(RefusalReason::NoEcho, 0, {}, {}, echo.text);
}

std::optional<Refusal> JudgeVersion(const Answer<VersionInfo>& version) {
  // A reply that is too short is refused like a failed one, but its exchange worked, so
  // IdentifySensor then returns an answer without failure that carries the refusal.
  if (!version || version.value.replyLength < VERSION_TEXT_SIZE) {
    return MakeRefusal(RefusalReason::NoVersion, 0, {}, kVersionError, std::string(kVersionError));
  }
  // The lookup uses the display form of the text, not the text as sent; IdentifySensor looks up
  // the same form, so both find the same family.
  const SensorFamily* family = FindSensorFamily(version.value.display);
  // An unknown family gets no message: the status line keeps its version text.
  if (family == nullptr) {
    return MakeRefusal(RefusalReason::UnknownFamily, 0, {}, {}, version.value.display);
  }
  if (!family->compatible) {
    // The wording comes from the family's own table entry; the log gets the version text instead.
    return MakeRefusal(RefusalReason::IncompatibleFamily, 0, family->message, family->status,
                       version.value.display);
  }
  return std::nullopt;
}

std::optional<Refusal> JudgeHardware(const Answer<HardwareReply>& hardware,
                                     const VersionInfo& version) {
  if (!hardware) {
    // The only refusal with result -1; those for the firmware, like those of the earlier steps,
    // give 0.
    return MakeRefusal(RefusalReason::NoHardware, -1, {}, kHardwareError,
                       std::string(kHardwareError));
  }
  // The firmware is judged whatever order the reply came under; underHardwareOrder plays no part
  // here.
  switch (CheckFirmware(hardware.value.info.firmware)) {
    case FirmwareVerdict::TooOld:
      return MakeRefusal(RefusalReason::FirmwareTooOld, 0, kFirmwareOldMessage, kFirmwareOldStatus,
                         version.display);
    case FirmwareVerdict::TooNew:
      return MakeRefusal(RefusalReason::FirmwareTooNew, 0, kFirmwareNewMessage, kFirmwareNewStatus,
                         version.display);
    case FirmwareVerdict::Accepted:
      break;
  }
  return std::nullopt;
}

std::int16_t WorkingPixels(const HardwareReply& hardware) {
  std::int16_t pixels = std::max(hardware.info.pixels, PIXELS_MIN);
  // The table is asked about the raised count, not the one reported. A count below PIXELS_MIN is
  // therefore first lifted to it and becomes PIXELS_UNKNOWN only if the table does not know
  // PIXELS_MIN either.
  if (hardware.underHardwareOrder && PixelScaleFactor(pixels) == 0) pixels = PIXELS_UNKNOWN;
  return pixels;
}

// Each step runs only if the one before was accepted. What a step read is stored before its
// judgement, except for the echo, so a refused sensor can still be shown with its version, family
// or hardware record.
Answer<Identity> IdentifySensor() {
  Answer<Identity> answer;
  Identity& id = answer.value;
  // A refusal ends it; a failed exchange behind it fails the answer too.
  const auto refuse = [&](Refusal refusal, const auto& step) {
    // Taken over as the step left it: a sensor that answered but is refused adds no failure here.
    answer.failure = step.failure;
    answer.errorReply = step.errorReply;
    answer.text = refusal.status.empty() ? step.text : refusal.status;
    // The move comes last because the text above still reads refusal.status.
    id.refusal = std::move(refusal);
    return answer;
  };

  const auto echo = Echo();
  if (auto refusal = JudgeEcho(echo)) return refuse(std::move(*refusal), echo);
  id.serial = echo.value;

  std::this_thread::sleep_for(std::chrono::duration<double>(ECHO_TO_VERSION_PAUSE));
  const auto version = ReadVersion();
  if (version) {
    id.version = version.value;
    // The serial number is overwritten by each later source: the echo's by the version reply's,
    // and that by the hardware record's.
    id.serial = version.value.serial;
    id.family = FindSensorFamily(version.value.display);
  }
  if (auto refusal = JudgeVersion(version)) return refuse(std::move(*refusal), version);

  const auto hardware = ReadHardware();
  // Set before the reply is looked at, so limits hold usable start values on every path from here
  // on.
  id.limits = StartLimits();
  if (hardware) {
    id.hardware = hardware.value;
    id.serial = hardware.value.info.serial;
    id.pixels = WorkingPixels(hardware.value);
    if (hardware.value.underHardwareOrder) id.limits = HardwareLimitsOf(hardware.value.info);
  }
  // Judged after the fields are filled, so a refusal for firmware still returns the record and
  // limits. The version is passed along for the log line.
  if (auto refusal = JudgeHardware(hardware, id.version)) {
    return refuse(std::move(*refusal), hardware);
  }
  answer.text = id.version.display;
  return answer;
}
