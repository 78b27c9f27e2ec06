// The serial port and the TCP conversation as transports of the line.

#include "link/line_transports.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/line_wait.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/tcp_client.h"

namespace {

constexpr std::string_view kTextServerClosed = "SERVER HAS CLOSED CONNECTION!";
constexpr std::string_view kTextSerialLost = "RS232-LINE LOST (HANG-UP)!";

SerialTransport serialLine;
TcpTransport tcpLine;
// Not owned: whoever sets it must keep the object alive until another or nullptr is set.
Transport* ownTransport = nullptr;

}  // namespace

void Transport::Wait(double seconds) {
  LineWaitFor(seconds);
}

// Counts from an arbitrary start, so only differences between two readings mean anything.
double Transport::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Transport& SerialLine() {
  return serialLine;
}

Transport& TcpLine() {
  return tcpLine;
}

void SetLineTransport(Transport* transport) {
  ownTransport = transport;
}

// Only the transport that was set, hence nullptr while the line runs over the built-in serial port
// or TCP; CurrentTransport always gives one.
Transport* LineTransport() {
  return ownTransport;
}

Transport& CurrentTransport() {
  if (ownTransport != nullptr) return *ownTransport;
  // Any comtype other than COMTYPE_RS232 ends up at TCP.
  return comtype == COMTYPE_RS232 ? SerialLine() : TcpLine();
}

bool SerialTransport::IsOpen() const {
  return rs232_con > 0;
}

std::vector<std::uint8_t> SerialTransport::Discard() {
  // A negative queue length, the port's failure, counts as an empty queue; cast unclamped it would
  // become a huge size.
  std::vector<std::uint8_t> thrown(static_cast<std::size_t>(std::max(GetInQLen(rs232port), 0)));
  std::size_t done = 0;
  // No more than is queued: the reads do not wait the port timeout.
  while (done < thrown.size()) {
    const int n = ComRd(rs232port, std::span(thrown).subspan(done));
    // Ends the loop when a read fails or brings nothing, which would otherwise repeat forever.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Cut to what was really read, so the caller does not take the zeros behind it for received
  // bytes.
  thrown.resize(done);
  return thrown;
}

int SerialTransport::Write(std::span<const std::uint8_t> bytes) {
  // What a request before this one left unsent must not run into it.
  FlushOutQ(rs232port);
  return ComWrt(rs232port, bytes);
}

// Returns -1 only when the queue length cannot be had. A failed read after that counts as 0 bytes,
// like an empty queue. With 20 bytes queued and room for 8, it reads 8 and the rest stay for the
// next call.
int SerialTransport::Read(std::span<std::uint8_t> into) {
  const int queued = GetInQLen(rs232port);
  if (queued < 0) return -1;
  if (queued == 0 || into.empty()) return 0;
  // Never more than is queued: the read then does not wait the port timeout.
  const int n =
      ComRd(rs232port, into.first(std::min(into.size(), static_cast<std::size_t>(queued))));
  return std::max(n, 0);
}

void SerialTransport::Close() {
  CloseCom(rs232port);
  // IsOpen goes by this flag, so it must be cleared along with the port.
  rs232_con = 0;
}

std::string SerialTransport::Name() const {
  return SerialLineName(rs232port, ComNamedDevice(rs232port));
}

std::string_view SerialTransport::LostText() const {
  return kTextSerialLost;
}

int SerialTransport::TakeLineErrors() {
  return GetComStat(rs232port);
}

double SerialTransport::ReplyLimit() const {
  return TIMEOUT;
}

std::uint32_t SerialTransport::LineId() const {
  return rs232port;
}

bool TcpTransport::IsOpen() const {
  return tcp_con > 0;
}

std::vector<std::uint8_t> TcpTransport::Discard() {
  std::vector<std::uint8_t> thrown;
  // Handle 0 means there is no conversation; the result is then empty.
  if (tcp_hconversation != 0) ClientTCPDiscard(tcp_hconversation, &thrown);
  return thrown;
}

int TcpTransport::Write(std::span<const std::uint8_t> bytes) {
  return ClientTCPWrite(tcp_hconversation, bytes, TCP_TIMEOUT);
}

int TcpTransport::Read(std::span<std::uint8_t> into) {
  if (tcp_hconversation == 0 || into.empty()) return 0;
  // Negative results become 0, so unlike the serial Read this one never reports a failure through
  // its return value.
  return std::max(ClientTCPRead(tcp_hconversation, into, 0), 0);
}

void TcpTransport::Close() {
  // The conversation's handle is gone with its close.
  tcp_hconversation = 0;
  tcp_con = 0;
}

std::string TcpTransport::Name() const {
  return "TCP " + szIPhostName.str() + " port " + std::to_string(tcp_port);
}

std::string_view TcpTransport::LostText() const {
  return kTextServerClosed;
}

double TcpTransport::ReplyLimit() const {
  // Half a second more than the serial port is given.
  return TIMEOUT + 0.5;
}

std::uint32_t TcpTransport::LineId() const {
  return tcp_hconversation;
}

void TcpTransport::Drain() {
  // Only a place to read into: the bytes are overwritten by the next pass and lost, while Discard
  // hands them back. The loop ends at the first read that brings nothing or fails.
  std::array<std::uint8_t, 512> scratch{};
  while (ClientTCPRead(tcp_hconversation, scratch, 0) > 0) {
  }
}
