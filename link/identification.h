#pragma once
// What identifying the sensor decodes and decides: the hardware record, the
// firmware version text and its family, the firmware number check, the
// hardware-dependent limits, and the texts of the transports' error codes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

// Identification number of the firmware whose board number names the hardware type.
inline constexpr std::uint32_t HW_IDENT_VELMAR = 613571;
inline constexpr std::size_t HWINFO_SIZE = 28;
// The hardware data block the sensor releases on request.
inline constexpr std::size_t HWDUMP_SIZE = 512;
// Data bytes of the version reply that carry the version text.
inline constexpr std::size_t VERSION_TEXT_SIZE = 72;
// Firmware numbers this program drives.
inline constexpr std::int16_t FIRMWARE_MIN = 131;
inline constexpr std::int16_t FIRMWARE_MAX = 209;
// The receiver never has fewer pixels than this; smaller counts are raised to it.
inline constexpr std::int16_t PIXELS_MIN = 256;
// The pixel count assumed for a receiver the pixel-scale table does not know.
inline constexpr std::int16_t PIXELS_UNKNOWN = 1024;
// The largest video intensity the program handles.
inline constexpr std::uint16_t ADC_LIMIT = 4096;

// The sensor's hardware record: the data block of the hardware reply, 28
// little-endian bytes. Decoded field by field; never copied as a whole.
struct HardwareInfo {
  std::uint32_t identification;  // HW_IDENT_VELMAR, or foreign hardware
  std::uint32_t board;           // board number: selects the hardware type
  std::int16_t serial;           // serial number
  std::int16_t firmware;         // firmware version number
  std::uint16_t reserved12;
  std::int16_t pixels;  // pixels of the line receiver
  std::uint32_t reserved16;
  std::uint16_t adcMax;  // full-scale value of the video signal
  std::uint16_t reserved22;
  std::uint32_t reserved24;
};
static_assert(sizeof(HardwareInfo) == HWINFO_SIZE, "the hardware record is 28 bytes");

extern HardwareInfo hwinfo;
// The version text exactly as the sensor sent it: the first 72 data bytes of
// the version reply, up to the first zero byte.
extern FixedText<VERSION_TEXT_SIZE + 1> szFirmwareVersion;

HardwareInfo DecodeHardwareInfo(std::span<const std::uint8_t, HWINFO_SIZE> bytes);

// The display form of a version text: the text up to the first ".", ".", the
// text up to the next ".", three blanks and the second blank-separated word
// after that (the first, the minor version, is left out); cut to 71 characters.
std::string VersionDisplayText(std::string_view firmwareVersion);

// A sensor family named at the beginning of the version text.
struct SensorFamily {
  std::string_view name;
  bool compatible;
  std::string_view message;  // message box text for a refused family; empty: no box
  std::string_view status;   // status text for a refused family with a message
};
// The family whose name the display form begins with; nullptr for an unknown one.
const SensorFamily* FindSensorFamily(std::string_view version);

enum class FirmwareVerdict { Accepted, TooOld, TooNew };
FirmwareVerdict CheckFirmware(std::int16_t firmware);

// The limits one hardware record sets.
struct HardwareLimits {
  std::uint16_t hwType;
  std::uint16_t maxOut;
  std::uint16_t maxBinary;
  std::uint16_t maxVect;
  std::uint16_t adcMax;
  bool setsPowerModes;  // foreign hardware leaves the power-mode list and slider alone
  bool dynamicPower;    // DYN-POW offered and the power slider enabled
};
HardwareLimits HardwareLimitsOf(const HardwareInfo& info);

// Pixel step of the video samples for a receiver's pixel count; 0 when the
// count is not one the program knows.
std::uint16_t PixelScaleFactor(std::int16_t pixels);

// Baud rate of a baud index 0..4; 115200 for any other index.
long BaudRateOf(std::uint16_t index);
// The connection messages for the error codes of a serial open and a TCP connect.
std::string_view ComErrorText(int code);
std::string_view TcpErrorText(int code);
// The decimal value of the leading digits of a port number text (blanks
// before them skipped); 0 when there are none. Never more than 65536.
std::int32_t TcpPortFromText(std::string_view text);

// For the connection log when the port number was refused: the text as it
// was and the valid range.
std::string TcpPortRangeText(std::string_view text);

// Opens the serial port at the baud rate of the index as the sensor line
// wants it: 8N1, 4 KiB queues, the reply timeout, both queues flushed, no
// handshake. 0, or the open's negative code.
int OpenSensorPort(std::uint16_t port, std::uint16_t baudIndex);
