// Where the command line finds the sensor without --tcp or --serial: the
// connection the window saved, in the settings file the window uses, with
// serial port numbers mapped as the window maps them.

#include <fstream>
#include <string>

#include "cli/cli_fixture.h"

namespace {

class CliSettingsTest : public CliSuite {
 protected:
  void SetUp() override {
    CliSuite::SetUp();
    std::filesystem::remove(Saved());
    std::ofstream(dir_ / "velmar-vudad" / "serial-ports.conf")
        << "1 = " << Path("no-such-port") << "\n7 = " << sim_->ptyPath() << "\n";
  }
  // The window's settings file once it has moved to the user's folder.
  static std::filesystem::path Saved() { return dir_ / "velmar-vudad" / "VELMAR-Vudad.ini"; }
  static void Save(const std::filesystem::path& file, int comType, int port,
                   const std::string& portNumber) {
    std::ofstream(file) << "[CONNECTION]\nCOMM TYPE = " << comType << "\nRS232 PORT = " << port
                        << "\nRS232 BAUDRATE = 4\nIP ADDRESS = \"127.0.0.1\"\nPORT NUMBER = \""
                        << portNumber << "\"\n";
  }
  static std::string SimPort() { return std::to_string(sim_->tcpPort()); }
};

TEST_F(CliSettingsTest, TakesTheSavedTcpConnection) {
  Save(Saved(), 1, 1, SimPort());
  const CliResult r = Cli({"identify"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("VELMAR-PX3"), std::string::npos);
}

TEST_F(CliSettingsTest, MapsTheSavedSerialPortAsTheWindowDoes) {
  Save(Saved(), 0, 7, SimPort());
  EXPECT_EQ(Cli({"identify"}).status, 0);
  EXPECT_EQ(Cli({"--serial", "7", "identify"}).status, 0);
}

TEST_F(CliSettingsTest, TakesASettingsFileNamedOnTheCommandLine) {
  const std::filesystem::path file = dir_ / "other.ini";
  Save(file, 1, 1, SimPort());
  // The window's own file says serial port 1, which leads nowhere.
  Save(Saved(), 0, 1, SimPort());
  EXPECT_EQ(Cli({"--settings", file.string(), "identify"}).status, 0);
  ExpectOneErrorLine(Cli({"identify"}), 3, "(saved in \"" + Saved().string() + "\")");
}

TEST_F(CliSettingsTest, SaysWhatWasSavedWhenItLeadsNowhere) {
  // No settings file: the window's start values, serial port 1.
  ExpectOneErrorLine(Cli({"identify"}), 3, "cannot open serial port 1 (" + Path("no-such-port"));
  Save(Saved(), 1, 1, "abc");
  ExpectOneErrorLine(Cli({"identify"}), 3, "Port number \"abc\" is not a TCP port");
  Save(Saved(), 1, 1, SimPort());
  ExpectOneErrorLine(Cli({"--baud", "9600", "identify"}), 2, "the saved connection is TCP");
}

// A settings file the window would read with its start values (serial port
// 1) is refused here, with the reason, rather than taken as serial port 1.
TEST_F(CliSettingsTest, RefusesASettingsFileWithNoConnectionToUse) {
  struct Case {
    const char* name;
    std::string text;
    std::string part;
  };
  const Case cases[] = {
      {"garbage", "\x7f\x01 lorem ipsum\n= = =\n", "it has no [CONNECTION] section"},
      {"another ini file", "[PSET0]\nPower = 1\n", "it has no [CONNECTION] section"},
      {"comm type beyond its range", "[CONNECTION]\nCOMM TYPE = 2\nRS232 PORT = 7\n",
       "[CONNECTION] COMM TYPE = 2: not a whole number from 0 to 1"},
      {"port not a number", "[connection]\nRS232 PORT = seven\n",
       "[CONNECTION] RS232 PORT = seven: not a whole number from 1 to 256"},
      {"baud rate beyond its list", "[CONNECTION]\nCOMM TYPE = 0\nRS232 BAUDRATE = 5\n",
       "[CONNECTION] RS232 BAUDRATE = 5: not a whole number from 0 to 4"},
  };
  const std::filesystem::path named = dir_ / "named.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Saved()) << c.text;
    ExpectOneErrorLine(
        Cli({"identify"}), 7,
        "the settings file \"" + Saved().string() + "\" holds no connection to use: " + c.part);
    std::ofstream(named) << c.text;
    ExpectOneErrorLine(Cli({"--settings", named.string(), "identify"}), 7, c.part);
  }
  // Keys left out, or blank, keep their start values, as in the window:
  // serial port 1 at 115200.
  std::ofstream(Saved()) << "[CONNECTION]\nCOMM TYPE = 0\nRS232 PORT = \"\"\n";
  ExpectOneErrorLine(Cli({"identify"}), 3, "cannot open serial port 1 (" + Path("no-such-port"));
  // What is given on the command line needs no settings file.
  std::ofstream(Saved()) << "garbage\n";
  EXPECT_EQ(Cli({"--serial", "7", "identify"}).status, 0);
}

}  // namespace
