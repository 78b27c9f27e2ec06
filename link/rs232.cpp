// Serial ports over termios.

#include "link/rs232.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "link/line_wait.h"
#include "link/port_map.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drives numbered serial ports as raw, non-blocking descriptors, with waiting done by poll against
// a deadline. OpenComConfig builds an OpenPort and hands it to the shared state only once the line
// is fully set up; until then, an early return destroys it and so releases whatever it had
// acquired. The other calls look the port up by number and report a missing one as not open, apart
// from the error injection, which ignores it. Closing is simply erasing the entry, since the
// destructor undoes the event loop registration, the exclusive mode and the lock.
struct OpenPort {
  int fd = -1;
  // Seconds allowed for one whole ComWrt or ComRd call; reopening the port brings this default
  // back.
  double timeout = 10.0;
  std::optional<serial_icounter_struct> counters;  // last reading; none without driver support
  // COM_ERR_ bits from InjectComErrors, held until GetComStat takes them.
  int injected = 0;
  bool exclusive = false;  // this opener set TIOCEXCL and so may clear it
  bool wakes = false;      // registered with the event loop

  OpenPort() = default;
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  ~OpenPort() {
    if (fd < 0) return;
    // Must come before the close: the system may give the same descriptor number to the next file
    // opened, and the event loop would then watch that one.
    if (wakes) UnwatchLineFd(fd);
    // A failed open must not lift the exclusive mode another opener set.
    if (exclusive) ::ioctl(fd, TIOCNXCL);
    ::close(fd);  // also releases the flock
  }
};

// Failure texts and names are kept apart from the open ports, so they can still be asked for after
// a failed open or a close.
struct Ports {
  std::map<int, std::unique_ptr<OpenPort>> open;
  std::map<int, std::string> failure;
  std::map<int, std::string> named;  // the device the last open named
};

Ports& State() {
  static Ports ports;
  return ports;
}

// The pointer holds only until the port is closed or opened again, as either destroys the
// OpenPort.
OpenPort* Find(int port) {
  auto& open = State().open;
  const auto it = open.find(port);
  return it == open.end() ? nullptr : it->second.get();
}

std::optional<speed_t> Speed(long baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return std::nullopt;
  }
}

// Hands the code back so that a caller can record the text and return in one statement.
int Fail(int port, int code, const std::string& device, std::string_view reason) {
  std::string text = "port " + std::to_string(port);
  if (!device.empty()) text += " (" + device + ")";
  text += ": ";
  text += reason;
  State().failure[port] = std::move(text);
  return code;
}

int FailOnOpenError(int port, const std::string& device, int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return Fail(port, RS232_ERR_NO_PORT, device, "no such device");
    case ENXIO:
    case ENODEV:
    case EIO:
      return Fail(port, RS232_ERR_NO_PORT, device, "no serial hardware behind the device");
    case EACCES:
    case EPERM:
      return Fail(port, RS232_ERR_CANNOT_OPEN, device,
                  "permission denied \xE2\x80\x94 add the user to the dialout group");
    // EBUSY is what open gives when another opener holds TIOCEXCL, EWOULDBLOCK what flock gives
    // when another holds the lock.
    case EBUSY:
    case EWOULDBLOCK:
      return Fail(port, RS232_ERR_CANNOT_OPEN, device, "in use by another program");
    default:
      return Fail(port, RS232_ERR_CANNOT_OPEN, device, std::strerror(err));
  }
}

double Remaining(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// Waits for the fd to become ready for events; false on timeout or hang-up.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  const double left = Remaining(deadline);
  if (left <= 0.0) return false;
  pollfd p{fd, events, 0};
  // Rounded up, so that a rest below a millisecond does not become a poll of 0 and spin: 0.0004 s
  // gives 0 + 1 = 1 ms.
  const int ms = static_cast<int>(left * 1000.0) + 1;
  const int r = ::poll(&p, 1, ms);
  // An interrupted wait counts as ready: the caller tries its read or write again and returns here
  // with the same deadline.
  if (r < 0) return errno == EINTR;
  return r > 0 && (p.revents & events) != 0;
}

// A negative or NaN time gives a deadline of now, so the caller makes its first attempt but does
// not wait.
Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(seconds > 0.0 ? seconds : 0.0));
}

}  // namespace

// Arguments are checked before the port is closed, so a call refused for them leaves an open port
// running. Any failure after CloseCom leaves the port closed.
int OpenComConfig(int port, std::string_view deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
  if (port < SERIAL_PORT_MIN || port > SERIAL_PORT_MAX) {
    return Fail(port, RS232_ERR_INVALID_PORT, {}, "port numbers run from 1 to 256");
  }
  const std::string device = deviceName.empty() ? SerialDevicePath(port) : std::string(deviceName);
  const auto speed = Speed(baudRate);
  if (!speed || parity < PARITY_NONE || parity > PARITY_EVEN || dataBits < 5 || dataBits > 8 ||
      stopBits < 1 || stopBits > 2 || inputQueueSize < 0 || outputQueueSize < 0) {
    return Fail(port, RS232_ERR_INVALID_PARAMETER, device, "invalid line settings");
  }
  CloseCom(port);  // opening an open port starts it afresh

  auto state = std::make_unique<OpenPort>();
  // O_NONBLOCK keeps the open from waiting for a carrier and lets reads and writes return at once.
  // O_NOCTTY keeps the line from becoming the controlling terminal. O_CLOEXEC keeps the
  // descriptor, and the flock with it, from passing to a program started later.
  state->fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (state->fd < 0) return FailOnOpenError(port, device, errno);
  // TIOCEXCL keeps other openers out; the flock also covers programs that
  // only respect advisory locks, and privileged openers TIOCEXCL lets through.
  if (::flock(state->fd, LOCK_EX | LOCK_NB) != 0) return FailOnOpenError(port, device, errno);

  termios tio{};
  if (::tcgetattr(state->fd, &tio) != 0) {
    if (errno == ENOTTY || errno == EINVAL) {
      return Fail(port, RS232_ERR_NO_PORT, device, "not a serial port");
    }
    return FailOnOpenError(port, device, errno);
  }
  // A refusal is tolerated: the flock is held already, and the flag stays false so that the
  // destructor leaves the mode alone.
  state->exclusive = ::ioctl(state->fd, TIOCEXCL) == 0;

  ::cfmakeraw(&tio);
  // Software flow control would swallow the bytes 0x11 and 0x13, which binary data can contain.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
  // the receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The range check above keeps the index within 0 to 3: 8 data bits give index 3, CS8.
  tio.c_cflag |= kSizes[dataBits - 5];
  if (stopBits == 2) tio.c_cflag |= CSTOPB;
  // PARENB alone means even parity. With INPCK set and both IGNPAR and PARMRK off, a byte with bad
  // parity is read as 0 rather than dropped, so the byte count stays right.
  if (parity != PARITY_NONE) {
    tio.c_cflag |= PARENB;
    if (parity == PARITY_ODD) tio.c_cflag |= PARODD;
    tio.c_iflag |= INPCK;
  }
  tio.c_cc[VMIN] = 0;  // reads never block; ComRd waits with poll
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0 ||
      ::tcsetattr(state->fd, TCSANOW, &tio) != 0) {
    return Fail(port, RS232_ERR_INVALID_PARAMETER, device, "the device refuses the line settings");
  }
  ::tcflush(state->fd, TCIOFLUSH);

  // This first reading is the baseline: errors the driver counted before the open are not reported
  // by GetComStat.
  serial_icounter_struct counters{};
  if (::ioctl(state->fd, TIOCGICOUNT, &counters) == 0) state->counters = counters;

  auto& ports = State();
  // Stays empty when the device came from the port map, so ComNamedDevice tells only a name the
  // caller gave.
  ports.named[port] = deviceName.empty() ? std::string() : device;
  // Registered after the last step that can fail, and before the move, which leaves state empty.
  WatchLineFd(state->fd);
  state->wakes = true;
  ports.open[port] = std::move(state);
  ports.failure.erase(port);
  return 0;
}

int CloseCom(int port) {
  auto& open = State().open;
  const auto it = open.find(port);
  if (it == open.end()) return RS232_ERR_PORT_NOT_OPEN;
  open.erase(it);
  return 0;
}

// Written as a negated comparison so that NaN is refused too. Zero is allowed: transfers then take
// what is possible at once.
int SetComTime(int port, double seconds) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  if (!(seconds >= 0.0)) return RS232_ERR_INVALID_PARAMETER;
  p->timeout = seconds;
  return 0;
}

// Changes only the flow control bit of the current settings. The choice lasts until the port is
// reopened, as OpenComConfig clears CRTSCTS.
int SetCTSMode(int port, int mode) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  if (mode != 0 && mode != 1) return RS232_ERR_INVALID_PARAMETER;
  termios tio{};
  if (::tcgetattr(p->fd, &tio) != 0) return RS232_ERR_IO;
  if (mode == 1) {
    tio.c_cflag |= CRTSCTS;
  } else {
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  }
  return ::tcsetattr(p->fd, TCSANOW, &tio) == 0 ? 0 : RS232_ERR_IO;
}

// One deadline covers the whole block, however many writes it takes. A partial write returns its
// count: if 6 of 10 bytes went out in time, the result is 6, and the caller must compare it with
// the size. Only when nothing went out is it an error code.
int ComWrt(int port, std::span<const std::uint8_t> bytes) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  const auto deadline = Deadline(p->timeout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(p->fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return done > 0 ? static_cast<int>(done) : RS232_ERR_IO;
    } else if (!WaitReady(p->fd, POLLOUT, deadline)) {
      break;
    }
  }
  if (done == 0 && !bytes.empty()) return RS232_ERR_TIMEOUT;
  return static_cast<int>(done);
}

// Returns early only when the buffer is full or the line fails; otherwise it waits out the
// timeout. With room for 8 bytes and 5 arriving, it returns 5 at the deadline. Silence gives 0,
// not RS232_ERR_TIMEOUT as in ComWrt.
int ComRd(int port, std::span<std::uint8_t> buffer) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  const auto deadline = Deadline(p->timeout);
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(p->fd, buffer.data() + done, buffer.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;  // the line is gone (a hung-up pseudo-terminal): return what there is
    } else if (!WaitReady(p->fd, POLLIN, deadline)) {
      break;
    }
  }
  return static_cast<int>(done);
}

int GetInQLen(int port) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  int n = 0;
  return ::ioctl(p->fd, FIONREAD, &n) == 0 ? n : RS232_ERR_IO;
}

int GetOutQLen(int port) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  int n = 0;
  return ::ioctl(p->fd, TIOCOUTQ, &n) == 0 ? n : RS232_ERR_IO;
}

int FlushInQ(int port) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  return ::tcflush(p->fd, TCIFLUSH) == 0 ? 0 : RS232_ERR_IO;
}

int FlushOutQ(int port) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  return ::tcflush(p->fd, TCOFLUSH) == 0 ? 0 : RS232_ERR_IO;
}

// Reports what happened since the last call and clears it. If the parity count went from 2 to 5,
// COM_ERR_PARITY is set once, and the next call gives 0 unless the count moves again.
int GetComStat(int port) {
  OpenPort* p = Find(port);
  if (p == nullptr) return RS232_ERR_PORT_NOT_OPEN;
  int bits = std::exchange(p->injected, 0);
  serial_icounter_struct now{};
  if (p->counters && ::ioctl(p->fd, TIOCGICOUNT, &now) == 0) {
    const serial_icounter_struct& last = *p->counters;
    // Bytes can be lost in the hardware (overrun) or in the driver's buffer (buf_overrun); both
    // count as lost input.
    if (now.overrun != last.overrun || now.buf_overrun != last.buf_overrun) {
      bits |= COM_ERR_INPUT_LOST;
    }
    if (now.parity != last.parity) bits |= COM_ERR_PARITY;
    if (now.frame != last.frame) bits |= COM_ERR_FRAMING;
    p->counters = now;
  }
  return bits;
}

void InjectComErrors(int port, int bits) {
  if (OpenPort* p = Find(port)) p->injected |= bits;
}

// A successful open erases the text; closing the port does not.
std::string ComOpenFailureText(int port) {
  const auto& failure = State().failure;
  const auto it = failure.find(port);
  return it == failure.end() ? std::string() : it->second;
}

// A failed open leaves the name from the last successful one in place.
std::string ComNamedDevice(int port) {
  const auto& named = State().named;
  const auto it = named.find(port);
  return it == named.end() ? std::string() : it->second;
}

// Each port is released by its destructor, as in CloseCom; failure texts and names stay.
void CloseAllComPorts() {
  State().open.clear();
}
