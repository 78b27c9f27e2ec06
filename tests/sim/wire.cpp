/*
 * Carries request and reply frames over a file descriptor, either a loopback TCP socket or a raw
 * terminal. MakeRequest builds a frame, Exchange sends it and reads the reply through ReadFrame
 * and Read, and Word and Data take the reply apart. A Wire owns its descriptor, with -1 for none,
 * and reports failed I/O as false or as short or empty bytes. Reads wait in poll against a
 * deadline fixed at the start, so a trickle of bytes cannot stretch a timeout.
 */
#include "wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever".
int MsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::uint8_t BitCrc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t c = 170;
  for (std::uint8_t b : bytes) {
    c ^= b;
    for (int i = 0; i < 8; ++i) {
      // Low bit first: a 1 shifted out folds the polynomial in, so 0x01 becomes 0x8C. An empty
      // span leaves the start value 170.
      c = (c & 1) != 0 ? static_cast<std::uint8_t>((c >> 1) ^ 0x8C)
                       : static_cast<std::uint8_t>(c >> 1);
    }
  }
  return c;
}

Bytes MakeRequest(std::uint8_t order, std::uint16_t argument, const Bytes& data) {
  // Both 16-bit fields go low byte first: argument 0x1234 is sent as 0x34, 0x12. The length field
  // holds at most 65535.
  Bytes f = {0x55,
             order,
             static_cast<std::uint8_t>(argument & 0xFF),
             static_cast<std::uint8_t>(argument >> 8),
             static_cast<std::uint8_t>(data.size() & 0xFF),
             static_cast<std::uint8_t>(data.size() >> 8),
             data.empty() ? std::uint8_t{170} : BitCrc8(data)};
  // Must run before the data is appended: this CRC covers the seven bytes so far, including the
  // data's own CRC.
  f.push_back(BitCrc8(f));
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// Low byte first; at() throws if either byte lies past the end, so a short or empty reply ends in
// an exception.
std::uint16_t Word(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

Bytes Data(const Bytes& frame) {
  return frame.size() > 8 ? Bytes(frame.begin() + 8, frame.end()) : Bytes{};
}

Wire Wire::Tcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return Wire(-1);
  }
  return Wire(fd);
}

Wire Wire::Pty(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return Wire(-1);
  }
  // Raw mode stops the terminal from echoing, buffering by line or translating bytes, which would
  // corrupt binary frames. The flush drops bytes queued earlier, so they are not taken for a
  // reply.
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  ::tcflush(fd, TCIOFLUSH);
  return Wire(fd);
}

Wire::Wire(Wire&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Wire& Wire::operator=(Wire&& other) noexcept {
  // Without this check, self-assignment would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Wire::~Wire() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool Wire::Send(const Bytes& bytes) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    // write may accept just part of the bytes, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return done == bytes.size();
}

Bytes Wire::Read(std::size_t count, int timeout_ms) {
  Bytes out;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (fd_ >= 0 && out.size() < count) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) {
      break;
    }
    std::uint8_t buf[4096];
    // Asking for no more than is still missing leaves the bytes of a following frame unread for
    // the next call.
    const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - out.size()));
    if (n <= 0) {
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

Bytes Wire::ReadFrame(int timeout_ms) {
  // Header and data share this one deadline: if the header takes 2000 of 3000 ms, about 1000
  // remain for the data.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  Bytes frame = Read(8, timeout_ms);
  if (frame.size() < 8) {
    return {};
  }
  const std::size_t length = Word(frame, 4);
  const Bytes data = Read(length, MsLeft(deadline));
  frame.insert(frame.end(), data.begin(), data.end());
  // A frame cut short in its data is dropped whole. The CRC bytes are returned unchecked.
  return frame.size() == 8 + length ? frame : Bytes{};
}

Bytes Wire::Exchange(const Bytes& request, int timeout_ms) {
  return Send(request) ? ReadFrame(timeout_ms) : Bytes{};
}

Bytes Wire::Drain(int quiet_ms, int max_ms) {
  Bytes out;
  const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
  while (MsLeft(deadline) > 0) {
    // Each pass collects for up to quiet_ms, and an empty pass ends the loop. With quiet_ms 50 and
    // bytes at 10 and 60 ms, the passes end at 50, 100 and 150 ms.
    const Bytes more = Read(4096, std::min(quiet_ms, MsLeft(deadline)));
    if (more.empty()) {
      break;
    }
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

bool Wire::PeerClosed(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (MsLeft(deadline) > 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) {
      return false;
    }
    std::uint8_t buf[256];
    // Pending data is read and thrown away, since the close shows up only after it, as a read of 0
    // or an error.
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) {
      return true;
    }
  }
  return false;
}
