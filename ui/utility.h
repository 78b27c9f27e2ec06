#pragma once
// Clock, delays, date and time texts and file helpers; the program directory
// and path joining of common/program_paths.h with them.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/program_paths.h"

// Seconds since the program started, from a monotonic clock.
double Timer();
// Waits the given seconds. Meant for short pauses: no events run meanwhile.
void Delay(double seconds);

// "MM-DD-YYYY" and "HH:MM:SS" of the local time.
std::string DateStr();
std::string TimeStr();

// 1 with the size when the file exists, 0 when it does not, negative on an error.
int GetFileInfo(const std::string& path, std::int64_t* size);

// File attributes as the program knows them: -1 leaves one as it is. On this
// platform "hidden" is a name starting with a dot, which a file cannot be switched
// into, so hidden, system and archive change nothing; read only maps to the write bits.
int SetFileAttrs(const std::string& path, int readOnly, int system, int hidden, int archive);
