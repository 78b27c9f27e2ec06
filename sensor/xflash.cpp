/*
 * Sends erase, write and read requests for the sensor's external flash, one exchange through Ask
 * per call. The typed calls check or trim their input first and turn the reply into an Answer with
 * a status text. The int calls wrap them, hand the text to Show and give back 0 or a negative
 * code. ReadXFLASH also leaves its bytes in the shared datbuf, which the next such read
 * overwrites.
 */
#include "sensor/xflash.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/status_text.h"
#include "sensor/ask.h"

std::array<std::uint8_t, XFLASH_TRANSFER_MAX> datbuf{};

namespace {

constexpr std::uint16_t kPages = 16;
// (0x1FFF + 1 - 0x1000) / 0x100 = 16: changing a bound or the page size without kPages stops the
// build.
static_assert((XFLASH_LAST + 1 - XFLASH_FIRST) / XFLASH_PAGE_SIZE == kPages);

// Holds for 0x1000, 0x1100 and so on up to 0x1F00. 0x1080 lies in the flash but fails the
// remainder test.
bool PageStart(std::uint16_t address) {
  return address >= XFLASH_FIRST && address <= XFLASH_LAST && address % XFLASH_PAGE_SIZE == 0;
}

constexpr std::string_view kTextNoPage = "Erase error: no valid XFLASH-Address";

std::string ReadText(std::uint16_t address, std::size_t count) {
  return "Read XFLASH-ADDR: " + std::to_string(address) + " ... Bytes OK: " + std::to_string(count);
}

template <class T>
Answer<T> Refused(std::string_view text) {
  Answer<T> answer;
  answer.failure = LineFailure::BadReply;
  answer.text = text;
  return answer;
}

// The answer's text on the status display; 0 on success, else failed.
int Show(const auto& answer, int failed = -1) {
  szStatus = answer.text;
  ShowStatus();
  return answer ? 0 : failed;
}

}  // namespace

Answer<Done> EraseFlashPage(std::uint16_t pageAddress) {
  if (!PageStart(pageAddress)) return Refused<Done>(kTextNoPage);
  // Pages count from 0: 0x1300 - 0x1000 = 0x300, which makes page 3.
  const int page = (pageAddress - XFLASH_FIRST) / XFLASH_PAGE_SIZE;
  const auto reply = Ask(ORD_XFLASH_ERASE, pageAddress);
  if (!reply) {
    return FailureOf<Done>(reply, std::string(TransportText("Erase-Error:Timeout TCP-Server-error!",
                                                            "Erase-Error:Timeout RS232-Line!")));
  }
  return {{}, LineFailure::None, "Erase XFLASH-PAGE" + std::to_string(page) + " -> Ok!"};
}

Answer<Done> WriteFlash(std::uint16_t address, std::span<const std::uint8_t> bytes) {
  if (address < XFLASH_FIRST || address > XFLASH_LAST) {
    return Refused<Done>("XFLASH write-error -2:address out of range!");
  }
  // Bytes past the first 512 are not sent and the answer does not say so; longer data takes
  // several calls.
  const auto reply =
      Ask(ORD_XFLASH_WRITE, address, bytes.first(std::min(bytes.size(), XFLASH_TRANSFER_MAX)));
  if (!reply) return FailureOf<Done>(reply, "Write XFLASH Error Addr=" + std::to_string(address));
  return {{}, LineFailure::None, "Write XFLASH OK Addr=" + std::to_string(address)};
}

Answer<std::vector<std::uint8_t>> ReadFlash(std::uint16_t address, std::uint16_t count) {
  const std::size_t n = std::min<std::size_t>(count, XFLASH_TRANSFER_MAX);
  // The request carries the word count; the frame keeps only its low byte.
  std::array<std::uint8_t, 2> words{};
  // 16 bytes are asked for as 8 words, stored as 08 00.
  StoreLe16(words, 0, static_cast<std::uint16_t>(n / 2));
  const auto reply = Ask(ORD_XFLASH_READ, address, words);
  // The exchange's own reason stays.
  if (!reply) return FailureOf<std::vector<std::uint8_t>>(reply);
  const auto data = reply.value.data.first(n);
  return {{data.begin(), data.end()}, LineFailure::None, ReadText(address, n)};
}

int ClearXFLASH(std::uint16_t pageAddress) {
  return Show(EraseFlashPage(pageAddress));
}

int ClearXFLASHpage(std::uint16_t pageAddress) {
  // An address that starts no page is not shown.
  if (!PageStart(pageAddress)) {
    // Returning here skips ShowStatus; EraseFlashPage would refuse the address with the same text,
    // but Show would display it.
    szStatus = kTextNoPage;
    return -1;
  }
  return Show(EraseFlashPage(pageAddress));
}

int WriteXFLASH(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint16_t count) {
  // Never more than the caller holds.
  const auto answer = WriteFlash(address, bytes.first(std::min<std::size_t>(count, bytes.size())));
  // A refused address and a failed exchange both come back as a failed answer, so the range is
  // tested again to tell -2 from -1.
  const bool outside = address < XFLASH_FIRST || address > XFLASH_LAST;
  return Show(answer, outside ? -2 : -1);
}

int ReadXFLASH(std::uint16_t address, std::uint16_t count) {
  const std::size_t n = std::min<std::size_t>(count, XFLASH_TRANSFER_MAX);
  // Stored before the exchange, so after a failed read datbuf starts with the word count. A
  // successful read of two bytes or more copies its data over it.
  StoreLe16(datbuf, 0, static_cast<std::uint16_t>(n / 2));
  szStatus = ReadText(address, 0) + " ";
  ShowStatus();
  const auto answer = ReadFlash(address, count);
  if (answer) std::ranges::copy(answer.value, datbuf.begin());
  return Show(answer);
}
