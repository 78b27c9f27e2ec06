/*
 * Each ModbusClient holds one libmodbus context, opened in its constructor, and turns every call
 * into a value or an empty result, with the last failure's errno kept for error(). RawConnection
 * works on the bare socket: a test builds a frame with Adu, passes it to Send, then waits in Reply
 * or ClosedByServer. Both waits fix one deadline at the start and poll for what is left of it, so
 * data arriving in pieces does not extend them.
 */
#include "serve/modbus_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <algorithm>

#include <cerrno>
#include <chrono>

ModbusClient::ModbusClient(const std::string& host, int port, int unit)
    : ctx_(modbus_new_tcp(host.c_str(), port)) {
  // Without a context connected_ stays false, so check connected() before asking for anything.
  if (ctx_ == nullptr) return;
  modbus_set_slave(ctx_, unit);
  // Seconds, then microseconds: a silent server fails a request instead of hanging the test.
  modbus_set_response_timeout(ctx_, 5, 0);
  connected_ = modbus_connect(ctx_) == 0;
  if (!connected_) errno_ = errno;
}

ModbusClient::~ModbusClient() {
  if (ctx_ != nullptr) {
    // modbus_free releases only the context, so the socket is closed first.
    modbus_close(ctx_);
    modbus_free(ctx_);
  }
}

std::optional<std::vector<std::uint16_t>> ModbusClient::InputRegisters(int address, int count) {
  std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
  // libmodbus returns the number read or -1, so one comparison covers every failure; errno is
  // saved before another call can change it.
  if (modbus_read_input_registers(ctx_, address, count, values.data()) != count) {
    errno_ = errno;
    return std::nullopt;
  }
  return values;
}

std::optional<std::vector<std::uint16_t>> ModbusClient::HoldingRegisters(int address, int count) {
  std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
  if (modbus_read_registers(ctx_, address, count, values.data()) != count) {
    errno_ = errno;
    return std::nullopt;
  }
  return values;
}

std::optional<std::vector<std::uint8_t>> ModbusClient::DiscreteInputs(int address, int count) {
  // libmodbus stores one bit per byte, so count bits need count elements.
  std::vector<std::uint8_t> values(static_cast<std::size_t>(count));
  if (modbus_read_input_bits(ctx_, address, count, values.data()) != count) {
    errno_ = errno;
    return std::nullopt;
  }
  return values;
}

bool ModbusClient::WriteRegisters(int address, const std::vector<std::uint16_t>& values) {
  const int n = static_cast<int>(values.size());
  if (modbus_write_registers(ctx_, address, n, values.data()) != n) {
    errno_ = errno;
    return false;
  }
  return true;
}

std::string ModbusClient::error() const {
  return modbus_strerror(errno_);
}

// The host must be a dotted IPv4 address, as inet_pton resolves no names.
RawConnection::RawConnection(const std::string& host, int port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  // The member takes the socket only once connected, which is what connected() tests.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    fd_ = std::move(fd);
  }
}

bool RawConnection::Send(const std::vector<std::uint8_t>& bytes) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
  // that would end the test program.
  return ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(bytes.size());
}

namespace {

// Reads exactly `count` bytes into out; false on the end, an error or the deadline.
bool ReadExactly(int fd, std::vector<std::uint8_t>& out, std::size_t count,
                 std::chrono::steady_clock::time_point deadline) {
  // The count is the size out must reach, not the bytes to add: Reply passes 6, then 6 + length,
  // with the same vector.
  while (out.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t buffer[512];
    // Capped at what is missing, so bytes of a following reply stay in the socket.
    const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, count - out.size()), 0);
    if (n <= 0) return false;
    out.insert(out.end(), buffer, buffer + n);
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RawConnection::Reply(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::uint8_t> reply;
  if (!ReadExactly(fd_.get(), reply, 6, deadline)) return std::nullopt;
  // The length is big-endian and counts the unit byte and the PDU: 0x00 0x05 means 5 more bytes,
  // 11 in all.
  const std::size_t length = static_cast<std::size_t>((reply[4] << 8) | reply[5]);
  if (!ReadExactly(fd_.get(), reply, 6 + length, deadline)) return std::nullopt;
  return reply;
}

bool RawConnection::ClosedByServer(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_.get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t buffer[512];
    const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
    // A reset counts as closed too; data that arrives before the end is read and dropped.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    if (n < 0) return false;
  }
}

std::vector<std::uint8_t> Adu(std::uint8_t unit, const std::vector<std::uint8_t>& pdu) {
  // The unit byte counts towards the length: a 5-byte PDU gives length 6 in a 12-byte frame.
  const std::size_t length = pdu.size() + 1;
  // The MBAP header, then the PDU.
  std::vector<std::uint8_t> adu(7 + pdu.size());
  adu[0] = 0x12;
  adu[1] = 0x34;
  adu[4] = static_cast<std::uint8_t>(length >> 8);
  adu[5] = static_cast<std::uint8_t>(length & 0xFF);
  adu[6] = unit;
  std::copy(pdu.begin(), pdu.end(), adu.begin() + 7);
  return adu;
}
