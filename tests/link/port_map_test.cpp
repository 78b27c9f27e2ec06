// Serial port numbers to device paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "link/port_map.h"
#include "ui/utility.h"

namespace {

namespace fs = std::filesystem;

TEST(PortMap, ParsesLinesCommentsAndSkipsNonsense) {
  // Spaces around both fields, a trailing comment and a carriage return must not end up in the
  // path. The last line has no line break and still counts.
  const auto map = ParseSerialPortMap(
      "# USB adapters\n"
      "3 = /dev/ttyUSB0\n"
      "  4=/dev/ttyACM0   # the bench sensor\r\n"
      "# 5 = /dev/commented\n"
      "0 = /dev/zero-port\n"
      "257 = /dev/too-high\n"
      "x = /dev/not-a-number\n"
      "6 = relative/path\n"
      "7 =\n"
      "8 /dev/no-equals\n"
      "9x = /dev/trailing\n"
      "256 = /dev/ttyLast\n"
      "3 = /dev/ttyUSB1");
  // Port 3 is given twice and the later line wins. 256 is the highest number accepted, while 0 and
  // 257 fall outside the range; 9x is refused whole instead of being read as 9.
  const std::map<int, std::string> expected{
      {3, "/dev/ttyUSB1"}, {4, "/dev/ttyACM0"}, {256, "/dev/ttyLast"}};
  EXPECT_EQ(map, expected) << "a relative path without the file's folder is skipped";
}

class PortMapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("port-map-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "velmar-vudad");
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // A variable that was not set is stored as nullopt, so TearDown can unset it again instead
      // of leaving it set but empty.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // The map file setting outlives a test, so it is reset before the folder it may point into is
    // removed.
    SetSerialPortMapFile("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PortMapFiles, LooksInTheProgramFolderThenTheUserConfig) {
  ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  const auto files = SerialPortMapFiles();
  // No explicit file is set here, so the two standard places are listed, the program's folder
  // first.
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0], MakePathname(GetProjectDir(), "serial-ports.conf"));
  EXPECT_EQ(files[1], (dir_ / "velmar-vudad" / "serial-ports.conf").string());

  std::ofstream(dir_ / "velmar-vudad" / "serial-ports.conf") << "3 = /dev/ttyUSB0\n";
  EXPECT_EQ(SerialDevicePath(3), "/dev/ttyUSB0");
  // Default names count from zero: port 1 is ttyS0 and port 256 is ttyS255.
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");  // not mapped: the default

  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", dir_.c_str(), 1);
  // Without XDG_CONFIG_HOME the user's folder is .config under HOME.
  EXPECT_EQ(SerialPortMapFiles().back(),
            (dir_ / ".config" / "velmar-vudad" / "serial-ports.conf").string());
}

TEST_F(PortMapFiles, ExplicitFileAndDefaults) {
  std::ofstream(dir_ / "ports.conf") << "2 = /dev/pts/42\n";
  SetSerialPortMapFile((dir_ / "ports.conf").string());
  // An explicit file replaces both standard places instead of being added to them.
  EXPECT_EQ(SerialPortMapFiles(), std::vector<std::string>{(dir_ / "ports.conf").string()});
  EXPECT_EQ(SerialDevicePath(2), "/dev/pts/42");
  EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(256), "/dev/ttyS255");
  // Numbers outside 1 to 256 give an empty path, not a default name.
  EXPECT_EQ(SerialDevicePath(0), "");
  EXPECT_EQ(SerialDevicePath(257), "");
}

// A relative path is taken from the mapping file's folder, never from the
// working directory.
TEST_F(PortMapFiles, RelativePathsAreTakenFromTheFilesFolder) {
  std::ofstream(dir_ / "ports.conf") << "2 = pty-link\n5 = ../devices/tty5\n";
  SetSerialPortMapFile((dir_ / "ports.conf").string());
  EXPECT_EQ(SerialDevicePath(2), (dir_ / "pty-link").string());
  // The folder and the path are joined as they stand, with the ".." kept. Neither target exists,
  // so the lookup does not depend on the device being there.
  EXPECT_EQ(SerialDevicePath(5), (dir_ / "../devices/tty5").string());
}

}  // namespace
