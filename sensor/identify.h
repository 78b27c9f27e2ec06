#pragma once
// Identifying the sensor: the echo, the version text and its family, the
// hardware record and the firmware check, the hardware data block and the
// baud-rate change. Each step on its own, for a front end that shows
// something between them, and the whole decision in one call: both front
// ends take and refuse the same sensors for the same reasons.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/identification.h"
#include "model/sensor_limits.h"
#include "sensor/answer.h"

// The version reply: the text as the sensor sent it (the first 72 data bytes
// up to the first zero), its display form, the serial number the reply's
// argument carries and the data length the reply announced.
struct VersionInfo {
  std::string text;
  std::string display;
  std::int16_t serial = 0;
  std::uint16_t replyLength = 0;
};

// The hardware reply decoded, and whether it came under ORD_HARDWARE: a reply
// under another order is taken, but sets no limits.
struct HardwareReply {
  HardwareInfo info{};
  bool underHardwareOrder = false;
};

using HardwareDump = std::array<std::uint8_t, HWDUMP_SIZE>;

// The echo: the serial number its reply's argument carries. Text on success
// "Echo Check - Line Ok!", on failure the exchange's reason.
Answer<std::int16_t> Echo();
// The version text. Failure text "Timeout - reading firmware info!"; on
// success the display form.
Answer<VersionInfo> ReadVersion();
// The hardware record. Failure text "Timeout-RS-232...".
Answer<HardwareReply> ReadHardware();
// The hardware data block (released with ORD_HWDUMP_RELEASE). A reply
// shorter than the block fails. Texts of the hardware info file.
Answer<HardwareDump> ReadHardwareDump();
// Tells the sensor to change to the baud rate of the index (0..4); the line
// must then be opened again at that rate. Failure text
// "Timeout: changing RS-232-baudrate...", success "Baudrate-change OK!".
Answer<Done> ChangeSensorBaudRate(std::uint16_t baudIndex);

// Why a sensor is not taken, and what the operator is told.
enum class RefusalReason : std::uint8_t {
  NoEcho,              // the echo did not come back
  NoVersion,           // the version reply failed or was too short
  UnknownFamily,       // the version text names no family the program knows
  IncompatibleFamily,  // a family of another program
  NoHardware,          // the hardware record did not come
  FirmwareTooOld,
  FirmwareTooNew,
};
struct Refusal {
  RefusalReason reason = RefusalReason::NoEcho;
  int result = 0;       // what the window's InitDataExchange returns: 0 or -1
  std::string message;  // message box text; empty: no box
  std::string status;   // status text; empty: the text of the failed step stays
  std::string logText;  // the connection log's line
};

// The decision after each step: nothing when the sensor may go on, else why
// not. The version's judgement covers its family, the hardware's the firmware.
std::optional<Refusal> JudgeEcho(const Answer<std::int16_t>& echo);
std::optional<Refusal> JudgeVersion(const Answer<VersionInfo>& version);
std::optional<Refusal> JudgeHardware(const Answer<HardwareReply>& hardware,
                                     const VersionInfo& version);

// Pause between the echo and the version request.
inline constexpr double ECHO_TO_VERSION_PAUSE = 0.05;

// The pixel count the program works with for a hardware record: raised to
// PIXELS_MIN, and PIXELS_UNKNOWN for a count the pixel-scale table does not
// know (only for a reply under ORD_HARDWARE, as the window does).
std::int16_t WorkingPixels(const HardwareReply& hardware);

// What identification found. Complete when accepted; a refused sensor has
// what the steps up to the refusal read.
struct Identity {
  std::int16_t serial = 0;  // from the echo, then the version reply
  VersionInfo version;
  const SensorFamily* family = nullptr;
  HardwareReply hardware;
  std::int16_t pixels = 0;  // WorkingPixels
  // HardwareLimitsOf the record under ORD_HARDWARE, else the start limits.
  HardwareLimits limits{};
  std::optional<Refusal> refusal;

  [[nodiscard]] bool accepted() const { return !refusal.has_value(); }
};

// Echo, pause, version and family, hardware record and firmware verdict. The
// answer fails when a step's exchange failed (refusal then set too); a sensor
// that answered but is not one the program drives comes back as an answer
// without failure whose identity carries the refusal.
Answer<Identity> IdentifySensor();
