#pragma once
// The [CLOUD] section of the settings file: how many records the window's
// cloud keeps. A file without it, or with a size out of range, reads as the
// default size.

#include <cstddef>

#include "files/ini_store.h"

inline constexpr std::size_t kMaxCloudSize = 100000;

// The size the settings file gave (or the default), read at start-up and
// taken by the window's cloud; the window sets it when the operator changes it.
std::size_t& CloudSizeSetting();

void ReadCloudSettings(const IniText& store);
// Nothing while the size is the default.
void PutCloudSettings(const IniText& store);
