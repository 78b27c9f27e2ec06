#pragma once
// The program's name and build as the window shows them and the files it
// writes record them (the hardware info file names its maker by both).

inline constexpr const char* kSoftVersion = "V2.0";
inline constexpr const char* kSoftBuildDate = "Build: V2.0.6  08/Nov/2016";
inline constexpr const char* kSoftName = "VELMAR-Vudad";
