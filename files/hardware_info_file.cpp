/*
 * Formats a hardware block as hexadecimal text and writes such a text to an INI file along with
 * the versions and serial number. The writer takes those from globals, which must be filled before
 * the call, but the data text from its argument, so wbuf is not consulted here.
 */
#include "files/hardware_info_file.h"

#include "common/little_endian.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "link/identification.h"

std::array<std::uint8_t, HWDUMP_SIZE> wbuf{};
FixedText<72> szSoftwareVersion;
std::string hwini_pathname;

namespace {

constexpr std::string_view kGeneralSection = "GENERAL INFO";
constexpr std::string_view kHardwareSection = "HARDWARE INFO";
// The store drops the trailing blanks of this key.
constexpr std::string_view kFileTypeKey = "FILE TYPE:    ";
constexpr std::string_view kFileType = "Hardware Initial File";
constexpr std::string_view kScopeVersionKey = "SCOPE VERSION:";
constexpr std::string_view kFirmwareVersionKey = "FIRMWARE VERSION:";
constexpr std::string_view kSerialNumberKey = "SER-NO:";
constexpr std::string_view kDataKey = "DATA";

}  // namespace

std::string HardwareDataText(std::span<const std::uint8_t, HWDUMP_SIZE> block) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * HWDUMP_SIZE);
  // Each step reads two bytes, so the block size must be even.
  for (std::size_t at = 0; at < HWDUMP_SIZE; at += 2) {
    const std::uint16_t word = LoadLe16(block, at);
    // Digits go out from the highest four bits down, so the bytes 34 12 load as 0x1234 and print
    // as "1234", not in their stored order.
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(word >> shift) & 0xFU];
  }
  return text;
}

int WriteHardwareInfoFile(const std::string& path, std::string_view dataText) {
  IniText store = Ini_New(0);
  if (!store) return kIniOutOfMemory;
  Ini_PutString(store, kGeneralSection, kFileTypeKey, kFileType);
  Ini_PutString(store, kGeneralSection, kScopeVersionKey, szSoftwareVersion.view());
  Ini_PutString(store, kGeneralSection, kFirmwareVersionKey, szFirmwareVersion.view());
  Ini_PutInt(store, kGeneralSection, kSerialNumberKey, hwinfo.serial);
  Ini_PutString(store, kHardwareSection, kDataKey, dataText);
  PutIniParaTags(store);
  // The result is held so that the store is disposed of after a failed write too.
  const int r = Ini_WriteToFile(store, path);
  Ini_Dispose(store);
  return r;
}
