#pragma once
// In-test sensors for the exchange: a TCP server and the far end of a
// pseudo-terminal. Each collects the requests it receives and answers them
// from a script of replies, sent in pieces from timers, so the pieces arrive
// while the program's exchange is waiting.

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QObject>

using Bytes = std::vector<std::uint8_t>;

// CRC-8 computed bit by bit, independently of the program's table.
std::uint8_t ReferenceCrc8(const Bytes& bytes, std::size_t start = 0, std::size_t count = SIZE_MAX);

// A reply frame with correct check bytes.
Bytes Frame(std::uint8_t order, std::uint16_t argument, const Bytes& data = {});
// n bytes 0, 1, 2, ... (mod 256), offset by seed.
Bytes Pattern(std::size_t n, std::uint8_t seed = 0);

// How the peer answers one request.
struct Reply {
  Bytes bytes{};
  std::vector<std::size_t> pieces{};  // sizes of the leading pieces; the rest goes last
  int delayMs = 0;                    // before the first piece
  int gapMs = 0;                      // between pieces
  bool closeInstead = false;          // TCP: close the connection instead of answering
};

enum class PeerLine { Tcp, Serial };
inline void PrintTo(PeerLine t, std::ostream* os) {
  *os << (t == PeerLine::Tcp ? "TCP" : "serial");
}

class Peer {
 public:
  virtual ~Peer() = default;
  static std::unique_ptr<Peer> Make(PeerLine transport);

  // Opens the program's side of the transport and makes it the current one.
  virtual bool Attach() = 0;
  virtual void Detach() = 0;

  // The next request that arrives gets this reply; a request without a
  // scripted reply gets none.
  void Answer(Reply reply) { script_.push_back(std::move(reply)); }
  const std::vector<Bytes>& requests() const { return requests_; }
  // Sends bytes at once, unasked (a late or stray reply).
  void SendNow(const Bytes& bytes) { Send(bytes); }
  // The bytes that have reached the program's end of the line and wait in
  // the system's buffer under its socket or port, not fetched by the program.
  virtual std::size_t Unfetched() const = 0;

 protected:
  void Received(const std::uint8_t* bytes, std::size_t n);
  virtual void Send(const Bytes& bytes) = 0;
  virtual void Close() {}
  QObject context_;  // owns the timers of pending pieces

 private:
  void Play(const Reply& reply);
  Bytes incoming_;
  std::vector<Bytes> requests_;
  std::deque<Reply> script_;
};

// The serial port number the pseudo-terminal is mapped to.
inline constexpr int kPtyPort = 7;
