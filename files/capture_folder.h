#pragma once
// A folder that keeps a capture of every connection: one file per
// connection, named by its start, and a limit on what they take together,
// the oldest removed first. Only files named as this program names its
// captures are counted or removed; whatever else the folder holds stays.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// "capture-20270103-114512-042.pcapng": the start in UTC, to the millisecond,
// so that the names sort as the captures began.
std::string CaptureFileName(std::int64_t microsecondsSince1970);
// Whether name is one CaptureFileName gives.
bool IsCaptureFileName(std::string_view name);

// Removes the oldest captures of folder, never current (a path), until the
// captures there take at most limit bytes, current counted at currentSize.
// The number of files removed.
int PruneCaptureFolder(const std::string& folder, std::uint64_t limit, const std::string& current,
                       std::uint64_t currentSize);
