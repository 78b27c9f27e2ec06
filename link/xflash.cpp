/*
 * Erases, writes and reads XFLASH, each operation as one Request whose result 1 means success.
 * Outcomes go into szStatus, which is shown, and into the return value. Both erase functions share
 * ErasePage, and reads leave their data in the global datbuf.
 */
#include "link/xflash.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/request.h"
#include "link/status_text.h"

std::array<std::uint8_t, XFLASH_TRANSFER_MAX> datbuf{};

namespace {

constexpr std::uint16_t kPages = 16;

// showRefusal affects a rejected address only; a failed request and a success are shown either
// way.
int ErasePage(std::uint16_t address, bool showRefusal) {
  const bool pageStart =
      address >= XFLASH_FIRST && address <= XFLASH_LAST && address % XFLASH_PAGE_SIZE == 0;
  if (!pageStart) {
    szStatus = "Erase error: no valid XFLASH-Address";
    if (showRefusal) ShowStatus();
    return -1;
  }
  const int page = (address - XFLASH_FIRST) / XFLASH_PAGE_SIZE;
  // Sixteen pages, so page runs from 0 to 15.
  static_assert((XFLASH_LAST + 1 - XFLASH_FIRST) / XFLASH_PAGE_SIZE == kPages);
  szStatus = "Erase XFLASH-PAGE" + std::to_string(page);
  // Copied before the request so that the success line can be rebuilt whatever szStatus holds by
  // then.
  const std::string text = szStatus.str();
  if (Request(ORD_XFLASH_ERASE, address) != 1) {
    szStatus =
        TransportText("Erase-Error:Timeout TCP-Server-error!", "Erase-Error:Timeout RS232-Line!");
    ShowStatus();
    return -1;
  }
  szStatus = text;
  szStatus += " -> Ok!";
  ShowStatus();
  return 0;
}

std::string ReadText(std::uint16_t address, std::size_t count) {
  return "Read XFLASH-ADDR: " + std::to_string(address) + " ... Bytes OK: " + std::to_string(count);
}

}  // namespace

int ClearXFLASH(std::uint16_t pageAddress) {
  szStatus.clear();
  return ErasePage(pageAddress, true);
}

int ClearXFLASHpage(std::uint16_t pageAddress) {
  return ErasePage(pageAddress, false);
}

int WriteXFLASH(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint16_t count) {
  szStatus.clear();
  if (address < XFLASH_FIRST || address > XFLASH_LAST) {
    szStatus = "XFLASH write-error -2:address out of range!";
    ShowStatus();
    return -2;
  }
  // Never more than the caller holds.
  const std::size_t n =
      std::min({static_cast<std::size_t>(count), XFLASH_TRANSFER_MAX, bytes.size()});
  const int r = Request(ORD_XFLASH_WRITE, address, bytes.first(n));
  szStatus =
      (r == 1 ? "Write XFLASH OK Addr=" : "Write XFLASH Error Addr=") + std::to_string(address);
  ShowStatus();
  return r == 1 ? 0 : -1;
}

int ReadXFLASH(std::uint16_t address, std::uint16_t count) {
  const std::size_t n = std::min<std::size_t>(count, XFLASH_TRANSFER_MAX);
  // The request carries the word count; the frame keeps only its low byte.
  StoreLe16(datbuf, 0, static_cast<std::uint16_t>(n / 2));
  szStatus = ReadText(address, 0) + " ";
  ShowStatus();
  int r = -1;
  // The first two bytes of datbuf carry the request, so even a failed read overwrites them.
  if (Request(ORD_XFLASH_READ, address, std::span<const std::uint8_t>(datbuf).first(2)) == 1) {
    std::ranges::copy(ReplyData<XFLASH_TRANSFER_MAX>().first(n), datbuf.begin());
    szStatus = ReadText(address, n);
    r = 0;
  }
  // After a failed request nothing here sets a new text; the zero-byte line above is the one meant
  // to remain.
  ShowStatus();
  return r;
}
