#pragma once
// The sensor's external flash: 16 pages of 256 addresses from 0x1000 to
// 0x1FFF, erased page by page, written and read. The typed calls return what
// the sensor answered; the older calls below show their outcome (ShowStatus).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sensor/answer.h"

inline constexpr std::uint16_t XFLASH_FIRST = 0x1000;
inline constexpr std::uint16_t XFLASH_LAST = 0x1FFF;
inline constexpr std::uint16_t XFLASH_PAGE_SIZE = 0x100;
// The most bytes one write or read moves.
inline constexpr std::size_t XFLASH_TRANSFER_MAX = 512;

// Erases the page that starts at pageAddress. An address that starts no
// page sends nothing and fails as BadReply with "Erase error: no valid
// XFLASH-Address". Texts "Erase XFLASH-PAGEn -> Ok!", failure
// "Erase-Error:Timeout TCP-Server-error!" or "...RS232-Line!".
Answer<Done> EraseFlashPage(std::uint16_t pageAddress);
// Writes at most 512 bytes from address on. An address outside the flash
// sends nothing and fails as BadReply ("XFLASH write-error -2:address out of
// range!"). Texts "Write XFLASH OK Addr=n", "Write XFLASH Error Addr=n".
Answer<Done> WriteFlash(std::uint16_t address, std::span<const std::uint8_t> bytes);
// Reads count bytes (at most 512) from address. Text
// "Read XFLASH-ADDR: a ... Bytes OK: n", on failure the exchange's reason.
Answer<std::vector<std::uint8_t>> ReadFlash(std::uint16_t address, std::uint16_t count);

// What the last read brought (its first word: the word count asked for).
extern std::array<std::uint8_t, XFLASH_TRANSFER_MAX> datbuf;

// Erases the page that starts at address. 0, or -1 for an address that
// starts no page (nothing sent) or a failed exchange.
int ClearXFLASH(std::uint16_t pageAddress);
// The same, but an address that starts no page is not shown (szStatus holds why).
int ClearXFLASHpage(std::uint16_t pageAddress);
// Writes at most 512 of the bytes from address on. 0, -1 (exchange failed) or
// -2 (address outside the flash, nothing sent).
int WriteXFLASH(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint16_t count);
// Reads count bytes (at most 512) from address into datbuf. 0 or -1.
int ReadXFLASH(std::uint16_t address, std::uint16_t count);
