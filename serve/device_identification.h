#pragma once
// Read Device Identification (function 43, MEI type 14): what the server
// answers about the program and the sensor, as objects numbered 0x00 to 0xFF
// (basic 0x00-0x02, regular 0x03-0x7F, extended 0x80-0xFF), streamed a
// category at a time or one at a time, a reply split where it would pass
// the 253 bytes a Modbus PDU may hold.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint8_t MODBUS_FUNCTION_MEI = 0x2B;
inline constexpr std::uint8_t MEI_READ_DEVICE_ID = 0x0E;

struct DeviceObject {
  std::uint8_t id = 0;
  std::string value;
};

// The answer to one request PDU (function code first): the reply PDU, or the
// exception code to answer with (0: none).
struct DeviceIdAnswer {
  std::vector<std::uint8_t> pdu;
  std::uint8_t exception = 0;
};

// objects: sorted by id, each value at most 245 bytes.
DeviceIdAnswer AnswerDeviceIdentification(std::span<const std::uint8_t> requestPdu,
                                          std::span<const DeviceObject> objects);
