#pragma once
// Serial port numbers, as the operator knows them from the sensor's manual,
// mapped to device paths. A mapping file holds lines "<n> = <device path>";
// "#" starts a comment. Ports without a line map to /dev/ttyS{n-1}.

#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int SERIAL_PORT_MIN = 1;
inline constexpr int SERIAL_PORT_MAX = 256;
inline constexpr std::string_view SERIAL_PORT_MAP_NAME = "serial-ports.conf";

// The mappings of a file's text. Lines that are not "<n> = <path>" with n
// from 1 to 256 are skipped; a later line for the same port wins. A relative
// path is taken from folder, the folder of the file (never the working
// directory); with no folder it is skipped.
std::map<int, std::string> ParseSerialPortMap(std::string_view text, std::string_view folder = {});

// The mapping files consulted, in order: serial-ports.conf in the program's
// directory, then $XDG_CONFIG_HOME/velmar-vudad/serial-ports.conf (default
// ~/.config/velmar-vudad/). With an explicit file set, only that one.
std::vector<std::string> SerialPortMapFiles();

// Uses only this mapping file from now on; an empty path returns to the usual places.
void SetSerialPortMapFile(std::string path);

// The device of port n: the first mapping file that names the port, else the
// default. The files are read on every call, so an edit takes effect on the
// next open. Empty for a port outside 1 to 256.
std::string SerialDevicePath(int port);
