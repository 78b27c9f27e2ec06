#pragma once
// The INI text of a store, in memory: what Ini_ReadFromFile and
// Ini_WriteToFile read and write, without the file around it.

#include <string>
#include <string_view>

#include "files/ini_store.h"

// Adds the sections of the text to the store. 0 on success; negative when
// there is no store or memory runs out, and the store is then unchanged.
int Ini_ReadFromBytes(const IniText& store, std::string_view bytes);

// The whole store as INI text: 0 on success, negative on failure.
int Ini_WriteToBytes(const IniText& store, std::string* bytes);
