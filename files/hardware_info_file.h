#pragma once
// The hardware info file: which program and firmware made it, the sensor's
// serial number, the sensor's 512-byte hardware data block in hexadecimal,
// then both parameter sets and teach tables as in the parameter file, in the
// program's INI text format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "link/identification.h"

// The hardware data block last received.
extern std::array<std::uint8_t, HWDUMP_SIZE> wbuf;
// Program name and build, as the file records them.
extern FixedText<72> szSoftwareVersion;
// The hardware info file chosen last.
extern std::string hwini_pathname;

// The block as 256 words, each from two bytes with the first as the low
// byte, each as four upper-case hexadecimal digits: 1024 characters.
std::string HardwareDataText(std::span<const std::uint8_t, HWDUMP_SIZE> block);

// Writes the whole file to path from szSoftwareVersion, the firmware version
// text, the serial number of the hardware record, the data text and the
// records in memory. 0, or negative when the write failed (an earlier file
// of that name then stays as it was).
int WriteHardwareInfoFile(const std::string& path, std::string_view dataText);
