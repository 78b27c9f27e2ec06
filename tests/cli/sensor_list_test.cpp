// The sensors file of backup: a name and the command line's own connection
// options a line, taken word for word, and every line that is no such line
// refused with its number.

#include <gtest/gtest.h>

#include <string>

#include "cli/sensor_list.h"

namespace {

// One accepted line and what its parse must give. In the loop below, kind decides whether host and
// port are compared with the entry's host and tcpPort or with its device and serialPort.
struct GoodLine {
  const char* text;
  const char* name;
  LineChoice::Kind kind;
  const char* host;  // --tcp: the host; --serial: the device
  int port;          // --tcp: the TCP port; --serial: the port number
};

TEST(SensorList, TakesNameAndConnectionOfEachLine) {
  // The expected values also fix the defaults: an address without a port gets 5000, the brackets
  // around ::1 are dropped, a serial number leaves the device empty, and a device path leaves the
  // number 0.
  const GoodLine cases[] = {
      {"press-3 --tcp press3.line2:5000", "press-3", LineChoice::Kind::Tcp, "press3.line2", 5000},
      {"  left\t--tcp 10.0.0.7   # the left one", "left", LineChoice::Kind::Tcp, "10.0.0.7", 5000},
      {"v6 --tcp [::1]:6000", "v6", LineChoice::Kind::Tcp, "::1", 6000},
      {"oven --serial 2 --baud 57600", "oven", LineChoice::Kind::Serial, "", 2},
      {"usb --serial=/dev/ttyUSB0 --timeout 3000", "usb", LineChoice::Kind::Serial, "/dev/ttyUSB0",
       0},
      // Nothing is expanded: the words are what the file says.
      {"home --tcp $HOME:5000", "home", LineChoice::Kind::Tcp, "$HOME", 5000},
      {"crlf --tcp a.example\r", "crlf", LineChoice::Kind::Tcp, "a.example", 5000},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    // The comment and the blank line in front yield no sensor but still count, so the line under
    // test is number 3.
    const SensorList list = ParseSensorList(std::string("# sensors\n\n") + c.text + "\n");
    // The message is evaluated when the assertion fails, and then refusals has an entry for
    // front() to return.
    ASSERT_TRUE(list.refusals.empty()) << list.refusals.front();
    ASSERT_EQ(list.sensors.size(), 1u);
    const SensorEntry& s = list.sensors.front();
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.lineNumber, 3);
    EXPECT_EQ(s.line.kind, c.kind);
    if (c.kind == LineChoice::Kind::Tcp) {
      EXPECT_EQ(s.line.host, c.host);
      EXPECT_EQ(s.line.tcpPort, c.port);
    } else {
      EXPECT_EQ(s.line.device, c.host);
      EXPECT_EQ(s.line.serialPort, c.port);
    }
  }
}

TEST(SensorList, KeepsTheConnectionWordsForTheSensorsRun) {
  const SensorList list = ParseSensorList("a --tcp h:1 --timeout 500\nb --serial 3\n");
  ASSERT_EQ(list.sensors.size(), 2u);
  // The name is not among the words, and an option and its value stay two separate strings in the
  // file's order.
  EXPECT_EQ(list.sensors[0].lineArgs,
            (std::vector<std::string>{"--tcp", "h:1", "--timeout", "500"}));
  EXPECT_EQ(list.sensors[1].lineArgs, (std::vector<std::string>{"--serial", "3"}));
}

// A refused line and a fragment that its refusal must contain; the rest of the wording is left
// open.
struct BadLine {
  const char* text;
  const char* says;
};

TEST(SensorList, RefusesWhatIsNoSensorLine) {
  // Shell syntax has no meaning here. In "a --tcp h;touch x" the word "h;touch" is taken as the
  // value of --tcp, so the refusal names the next word, 'x'.
  const BadLine cases[] = {
      {"--tcp h:5000", "a sensor's name comes first"},
      {"a", "no connection given"},
      {"a --settings other.ini", "'--settings' is not a connection option"},
      {"a --tcp h get --out x.ini", "'get' is not a connection option"},
      {"a --tcp h --count 5", "'--count' is not a connection option"},
      {"a --tcp h --help", "'--help' is not a connection option"},
      {"a --tcp h --serial 2", "--tcp and --serial exclude each other"},
      {"a --tcp h --baud 9600", "--baud is for the serial line"},
      {"a --tcp h:99999", "the port is a number from 1 to 65535"},
      {"a --tcp h;touch x", "'x' is not a connection option"},
      {"a --tcp $(touch x)", "'x)' is not a connection option"},
      {"a --serial 300", "a port number is from 1 to 256"},
      {"a --tcp", "option --tcp needs a value"},
      {"a --baud=9600 --serial 1 --timeout=0", "--timeout takes milliseconds"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.text);
    // The good line in front makes the bad one number 2 and gives the file a sensor, so the single
    // refusal expected is about the bad line.
    const SensorList list = ParseSensorList(std::string("ok --tcp h\n") + c.text + "\n");
    ASSERT_EQ(list.refusals.size(), 1u);
    EXPECT_TRUE(list.refusals.front().starts_with("line 2: ")) << list.refusals.front();
    EXPECT_NE(list.refusals.front().find(c.says), std::string::npos) << list.refusals.front();
    EXPECT_EQ(list.refusals.front().find("see '"), std::string::npos) << list.refusals.front();
  }
}

TEST(SensorList, RefusesANameTakenTwiceAndAFileWithoutSensors) {
  const SensorList twice = ParseSensorList("a --tcp h\n# b\na --tcp g\n");
  ASSERT_EQ(twice.refusals.size(), 1u);
  EXPECT_EQ(twice.refusals.front(), "line 3: the name a is taken by line 1");

  // A comment, an empty line and a line of blanks are not refused one by one: the file as a whole
  // gets a single refusal.
  const SensorList none = ParseSensorList("# nothing yet\n\n   \n");
  ASSERT_EQ(none.refusals.size(), 1u);
  EXPECT_NE(none.refusals.front().find("no sensor in it"), std::string::npos);
}

}  // namespace
