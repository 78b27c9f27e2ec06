// Serial ports over a pseudo-terminal: opening, exclusivity, queues, error bits.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "link/port_map.h"
#include "link/rs232.h"
#include "link_peers.h"
#include "ui/utility.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh pseudo-terminal and a map file with four ports: 1 and 2 lead to the same
// terminal, 3 to a missing device and 4 to a plain file. Tests act as the sensor through master_,
// while the code under test opens the slave side by its path.
class Rs232Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    dir_ = fs::temp_directory_path() / ("rs232-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plain-file") << "not a terminal";
    const std::string pty = ::ttyname(slave_);
    std::ofstream(dir_ / "ports.conf") << "1 = " << pty << "\n2 = " << pty << "\n"
                                       << "3 = " << (dir_ / "missing-tty").string() << "\n"
                                       << "4 = " << (dir_ / "plain-file").string() << "\n";
    SetSerialPortMapFile((dir_ / "ports.conf").string());
  }
  void TearDown() override {
    // Ports a test did not open return an error code here, which is ignored. Closing them first
    // releases the terminal before its descriptors go.
    for (int port = 1; port <= 4; ++port) CloseCom(port);
    SetSerialPortMapFile("");
    ::close(master_);
    ::close(slave_);
    fs::remove_all(dir_);
  }

  static int Open(int port, long baud = 115200) {
    return OpenComConfig(port, "", baud, PARITY_NONE, 8, 1, 4096, 4096);
  }
  // Must return void because ASSERT_EQ leaves the function with a plain return; a failure here
  // ends this helper, not the calling test.
  void FromSensor(const Bytes& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The pseudo-terminal hands bytes on asynchronously.
  static bool QueueReaches(int port, int n) {
    const double t0 = Timer();
    while (GetInQLen(port) < n && Timer() - t0 < 1.0) Delay(0.001);
    // Compares for equality, so surplus bytes fail the test just as missing ones do.
    return GetInQLen(port) == n;
  }

  int master_ = -1;
  int slave_ = -1;
  fs::path dir_;
};

TEST_F(Rs232Test, OpenFailuresKeepTheirCodesAndSayWhy) {
  const struct {
    int port;
    long baud;
    int code;
    const char* reason;  // part of the failure text
  } cases[] = {
      {0, 115200, RS232_ERR_INVALID_PORT, "1 to 256"},
      {257, 115200, RS232_ERR_INVALID_PORT, "1 to 256"},
      {3, 115200, RS232_ERR_NO_PORT, "missing-tty): no such device"},
      {4, 115200, RS232_ERR_NO_PORT, "not a serial port"},
      {1, 12345, RS232_ERR_INVALID_PARAMETER, "invalid line settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    // The line settings are refused for port 1 although its device is good, so that case isolates
    // the baud rate 12345.
    EXPECT_EQ(Open(c.port, c.baud), c.code);
    EXPECT_NE(ComOpenFailureText(c.port).find(c.reason), std::string::npos)
        << ComOpenFailureText(c.port);
    // A failed open must leave the port closed; the two numbers out of range get the same code.
    EXPECT_EQ(GetInQLen(c.port), RS232_ERR_PORT_NOT_OPEN);
  }
}

TEST_F(Rs232Test, PortIsOpenedExclusively) {
  ASSERT_EQ(Open(1), 0);
  EXPECT_EQ(ComOpenFailureText(1), "");
  // Port 2 maps to the same device.
  EXPECT_EQ(Open(2), RS232_ERR_CANNOT_OPEN);
  EXPECT_NE(ComOpenFailureText(2).find("in use by another program"), std::string::npos)
      << ComOpenFailureText(2);
  // Opening the open port again starts it afresh instead of locking itself out.
  EXPECT_EQ(Open(1), 0);
  CloseCom(1);
  // The same open that was refused above now works, so closing port 1 gave up its hold on the
  // device.
  EXPECT_EQ(Open(2), 0);
}

TEST_F(Rs232Test, PermissionDeniedNamesTheDialoutGroup) {
  // Root passes permission checks, so the open would not be refused for the reason tested here.
  if (::geteuid() == 0) GTEST_SKIP() << "root opens every device";
  const fs::path locked = dir_ / "locked-tty";
  std::ofstream(locked) << "";
  fs::permissions(locked, fs::perms::none);
  // The path given here is used instead of the one mapped to port 1. The locked file is no
  // terminal either, but the refused open comes first and decides the code.
  EXPECT_EQ(OpenComConfig(1, locked.string(), 9600, PARITY_NONE, 8, 1, 4096, 4096),
            RS232_ERR_CANNOT_OPEN);
  EXPECT_NE(ComOpenFailureText(1).find("dialout group"), std::string::npos);
}

TEST_F(Rs232Test, LineIsRaw8N1WithoutHandshake) {
  ASSERT_EQ(OpenComConfig(1, "", 19200, PARITY_NONE, 8, 1, 4096, 4096), 0);
  ASSERT_EQ(SetCTSMode(1, 0), 0);
  termios tio{};
  // slave_ is the same terminal the port has open, so the settings made through the port can be
  // read back here.
  ASSERT_EQ(::tcgetattr(slave_, &tio), 0);
  // CSIZE is a field of several bits and is compared with CS8 as a whole; the flags below are
  // single bits that must be off.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0U);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0U);
  // With ICRNL on, 0x0D would arrive as 0x0A, and with IXON on, 0x11 and 0x13 would be taken as
  // flow control instead of data.
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0U);
  EXPECT_EQ(tio.c_oflag & OPOST, 0U);
  EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
}

TEST_F(Rs232Test, QueuesReadsAndWrites) {
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(SetComTime(1, 0.2), 0);
  FromSensor({0x0D, 0x0A, 0x11, 0x13, 0x00, 0xFF});  // bytes a cooked line would change
  ASSERT_TRUE(QueueReaches(1, 6));
  std::array<std::uint8_t, 4> four{};
  // The array's size is the count asked for: 4 of the 6 queued bytes are taken and 2 stay for the
  // next read.
  EXPECT_EQ(ComRd(1, four), 4);
  EXPECT_EQ(four, (std::array<std::uint8_t, 4>{0x0D, 0x0A, 0x11, 0x13}));
  EXPECT_EQ(GetInQLen(1), 2);

  // Fewer bytes than asked for: what there is, after the port timeout.
  const double t0 = Timer();
  EXPECT_EQ(ComRd(1, four), 2);
  // The timeout is 0.2 s; the limit lies slightly below it to allow for clock rounding.
  EXPECT_GE(Timer() - t0, 0.19);
  EXPECT_EQ(four[0], 0x00);
  EXPECT_EQ(four[1], 0xFF);

  FromSensor({1, 2, 3});
  ASSERT_TRUE(QueueReaches(1, 3));
  EXPECT_EQ(FlushInQ(1), 0);
  EXPECT_EQ(GetInQLen(1), 0);

  const Bytes request{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
  EXPECT_EQ(ComWrt(1, request), 8);
  // The bytes may have left already or not, so nothing more than "no error code" can be expected.
  EXPECT_GE(GetOutQLen(1), 0);
  Bytes got(8);
  const double t1 = Timer();
  ssize_t n = 0;
  // master_ is nonblocking, so read() returns -1 until bytes arrive; the loop gathers partial
  // reads for up to a second.
  while (n < 8 && Timer() - t1 < 1.0) {
    const ssize_t r = ::read(master_, got.data() + n, 8 - static_cast<std::size_t>(n));
    if (r > 0) n += r;
  }
  EXPECT_EQ(got, request);
  EXPECT_EQ(FlushOutQ(1), 0);

  EXPECT_EQ(CloseCom(1), 0);
  EXPECT_EQ(ComRd(1, four), RS232_ERR_PORT_NOT_OPEN);
  EXPECT_EQ(CloseCom(1), RS232_ERR_PORT_NOT_OPEN);
}

TEST_F(Rs232Test, ErrorBitsAreReportedOnce) {
  ASSERT_EQ(Open(1), 0);
  EXPECT_EQ(GetComStat(1), 0);  // a pseudo-terminal keeps no error counters
  InjectComErrors(1, COM_ERR_FRAMING);
  InjectComErrors(1, COM_ERR_PARITY);
  // Injected bits are combined until GetComStat reports them, and that call clears them, so the
  // next one returns 0.
  EXPECT_EQ(GetComStat(1), COM_ERR_FRAMING | COM_ERR_PARITY);
  EXPECT_EQ(GetComStat(1), 0);
  EXPECT_EQ(GetComStat(2), RS232_ERR_PORT_NOT_OPEN);
}

}  // namespace
