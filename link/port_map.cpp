// Serial port number to device path.

#include "link/port_map.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/program_paths.h"

namespace {

// Turns a port number into a device path from small text files, keeping only the explicit file's
// path between calls. SerialDevicePath walks the list SerialPortMapFiles builds, reads and parses
// each file with that file's own folder, and stops at the first that names the port. The explicit
// path is a function-local static, so it exists whenever it is first asked for.
std::string& ExplicitMapFile() {
  static std::string path;
  return path;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlank);
  return s.substr(first, last - first + 1);
}

// A file that cannot be opened reads as empty text, which parses to no mappings, so the search
// just moves on to the next file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::map<int, std::string> ParseSerialPortMap(std::string_view text, std::string_view folder) {
  std::map<int, std::string> map;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);

    // The comment goes first, so an "=" behind "#" never counts and a device path cannot contain
    // "#".
    line = line.substr(0, line.find('#'));
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view number = Trim(line.substr(0, eq));
    const std::string_view device = Trim(line.substr(eq + 1));

    int port = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), port);
    // The whole field must be a number: "3x" stops at the x and is skipped, and an empty field
    // fails with an error code.
    if (ec != std::errc{} || end != number.data() + number.size()) continue;
    if (port < SERIAL_PORT_MIN || port > SERIAL_PORT_MAX) continue;
    if (device.empty()) continue;
    if (device.front() == '/') {
      map[port] = std::string(device);
    } else if (!folder.empty()) {
      // Never the working directory, which depends on how the program was started.
      map[port] = MakePathname(std::string(folder), std::string(device));
    }
  }
  return map;
}

std::vector<std::string> SerialPortMapFiles() {
  if (!ExplicitMapFile().empty()) return {ExplicitMapFile()};
  std::vector<std::string> files;
  files.push_back(MakePathname(GetProjectDir(), SERIAL_PORT_MAP_NAME));
  std::string configHome;
  // A relative or empty value is passed over in favour of HOME; with neither absolute, only the
  // program's directory is consulted.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    configHome = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    configHome = MakePathname(home, ".config");
  }
  if (!configHome.empty()) {
    files.push_back(MakePathname(MakePathname(configHome, "velmar-vudad"), SERIAL_PORT_MAP_NAME));
  }
  return files;
}

void SetSerialPortMapFile(std::string path) {
  ExplicitMapFile() = std::move(path);
}

std::string SerialDevicePath(int port) {
  if (port < SERIAL_PORT_MIN || port > SERIAL_PORT_MAX) return {};
  for (const auto& file : SerialPortMapFiles()) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const auto map = ParseSerialPortMap(ReadFile(file), folder);
    if (const auto it = map.find(port); it != map.end()) return it->second;
  }
  // Port 1 becomes /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(port - 1);
}
