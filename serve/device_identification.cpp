/*
 * Turns one device identification request into its reply PDU or an exception code. The request is
 * checked first, then a start object is chosen, and one loop appends id, length and value per
 * object until the category ends or the reply is full. No state is kept: a client continues a
 * split answer by asking again from the id the reply names.
 */
#include "serve/device_identification.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxPdu = 253;
constexpr std::size_t kReplyHeader = 7;  // function, MEI, code, conformity, more, next, count
// 253 - 7 - 2 = 244: a longer value is cut to this, so an object fits a reply that holds no other
// and a client following the next id moves on.
constexpr std::size_t kMaxValue = kMaxPdu - kReplyHeader - 2;
// Basic, regular and extended identification, streamed and one object at a time.
constexpr std::uint8_t kConformity = 0x83;

constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalDataAddress = 0x02;
constexpr std::uint8_t kIllegalDataValue = 0x03;

enum Code : std::uint8_t { Basic = 1, Regular = 2, Extended = 3, Individual = 4 };

std::uint8_t LastIdOf(std::uint8_t code) {
  switch (code) {
    case Basic:
      return 0x02;
    case Regular:
      return 0x7F;
    default:
      return 0xFF;
  }
}

}  // namespace

DeviceIdAnswer AnswerDeviceIdentification(std::span<const std::uint8_t> requestPdu,
                                          std::span<const DeviceObject> objects) {
  if (requestPdu.size() < 2 || requestPdu[1] != MEI_READ_DEVICE_ID) return {{}, kIllegalFunction};
  if (requestPdu.size() != 4) return {{}, kIllegalDataValue};
  const std::uint8_t code = requestPdu[2];
  std::uint8_t start = requestPdu[3];
  if (code < Basic || code > Individual) return {{}, kIllegalDataValue};

  const auto found = [&objects](std::uint8_t id) {
    return std::ranges::find(objects, id, &DeviceObject::id);
  };
  if (code == Individual) {
    // A Basic request from 0x05 also restarts at 0x00.
    if (found(start) == objects.end()) return {{}, kIllegalDataAddress};
  } else if (found(start) == objects.end() || start > LastIdOf(code)) {
    // An object the server does not have: the stream starts at the beginning.
    start = 0;
  }

  DeviceIdAnswer answer;
  std::vector<std::uint8_t>& pdu = answer.pdu;
  pdu = {MODBUS_FUNCTION_MEI, MEI_READ_DEVICE_ID, code, kConformity, 0x00, 0x00, 0x00};
  std::uint8_t count = 0;
  // Needs the objects in ascending id order: the first id past the category ends the loop.
  for (auto it = found(start); it != objects.end(); ++it) {
    if (code != Individual && it->id > LastIdOf(code)) break;
    const std::size_t length = std::min(it->value.size(), kMaxValue);
    if (pdu.size() + 2 + length > kMaxPdu) {
      pdu[4] = 0xFF;  // more follows, from this object on
      pdu[5] = it->id;
      break;
    }
    pdu.push_back(it->id);
    pdu.push_back(static_cast<std::uint8_t>(length));
    pdu.insert(pdu.end(), it->value.begin(), it->value.begin() + static_cast<long>(length));
    ++count;
    if (code == Individual) break;
  }
  pdu[6] = count;
  return answer;
}
