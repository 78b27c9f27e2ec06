#pragma once
// A plain blocking client for the simulator's TCP port or pseudo-terminal,
// and the test's own CRC-8 (bit by bit, independent of the simulator's table).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// CRC-8, polynomial x^8 + x^5 + x^4 + 1 (reflected 0x8C), start 170, bit by bit.
std::uint8_t BitCrc8(std::span<const std::uint8_t> bytes);
// A request built with BitCrc8: for requests with data, whose bytes cannot be written out.
Bytes MakeRequest(std::uint8_t order, std::uint16_t argument, const Bytes& data = {});
std::uint16_t Word(const Bytes& b, std::size_t at);
// The data block of a frame (everything after its 8 header bytes).
Bytes Data(const Bytes& frame);

class Wire {
 public:
  static Wire Tcp(int port);
  static Wire Pty(const std::string& path);  // opened raw, like a serial port
  Wire(Wire&& other) noexcept;
  Wire& operator=(Wire&& other) noexcept;
  Wire(const Wire&) = delete;
  ~Wire();

  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  bool Send(const Bytes& bytes);
  // Reads until `count` bytes are in or `timeout_ms` passed; returns what came.
  Bytes Read(std::size_t count, int timeout_ms);
  // One frame: 8 header bytes, then the data length they announce. Empty on timeout.
  Bytes ReadFrame(int timeout_ms = 3000);
  // Sends a request and reads the reply frame.
  Bytes Exchange(const Bytes& request, int timeout_ms = 3000);
  // Whatever arrives until the line stays quiet for quiet_ms (bounded by max_ms).
  Bytes Drain(int quiet_ms, int max_ms = 5000);
  // True when the peer closed the connection within timeout_ms.
  bool PeerClosed(int timeout_ms);

 private:
  explicit Wire(int fd) : fd_(fd) {}
  int fd_ = -1;
};
