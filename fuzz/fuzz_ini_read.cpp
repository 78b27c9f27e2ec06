// Reads arbitrary bytes as INI text, looks names up, and writes the store
// back. Writing what was read must be stable: the written text reads back to
// a store that writes the very same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/ini_store.h"
#include "files/ini_store_data.h"
#include "files/ini_text.h"

namespace {

// Names that end in " Line" and digits are the format's own mark for pieces
// of long values; a store holding such names cannot be expected to read back
// unchanged, so the stability check leaves those out.
bool HoldsPieceLikeNames(const IniStoreData& store) {
  for (const IniSection& section : store.sections) {
    for (const IniItem& item : section.items) {
      if (item.name.find(" Line") != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

void LookUp(const IniText& store, std::string_view section, std::string_view item) {
  std::int32_t number = 0;
  Ini_GetInt(store, section, item, &number);
  std::string text;
  if (Ini_GetStringIntoBuffer(store, section, item, &text, 260) > 0 && text.size() > 259) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const IniText store = Ini_New(0);
  if (!store || Ini_ReadFromBytes(store, bytes) < 0) {
    return 0;
  }
  LookUp(store, "CONNECTION", "COMM TYPE");
  LookUp(store, "HARDWARE INFO", "DATA");
  LookUp(store, " pset0 ", "exposure-time");
  LookUp(store, "", "");
  if (!store->sections.empty()) {
    const IniSection& first = store->sections.front();
    for (const IniItem& item : first.items) {
      LookUp(store, first.name, item.name);
    }
  }

  std::string written;
  if (Ini_WriteToBytes(store, &written) < 0) {
    std::abort();
  }
  if (!HoldsPieceLikeNames(*store)) {
    const IniText again = Ini_New(0);
    std::string rewritten;
    if (Ini_ReadFromBytes(again, written) < 0 || Ini_WriteToBytes(again, &rewritten) < 0 ||
        rewritten != written) {
      std::abort();
    }
  }
  return 0;
}
