#pragma once
// What the exchange needs of a line to the sensor, whatever carries it: the
// serial port, a TCP conversation, or a recording played back. The exchange,
// its framing, the late-reply rule and the frame observer are written once
// above it (link/exchange.cpp); a transport only moves bytes and says how it
// fails.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/line_failure.h"

class Transport {
 public:
  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  virtual ~Transport() = default;

  // Whether the line is open (the program's state of it: rs232_con, tcp_con, ...).
  [[nodiscard]] virtual bool IsOpen() const = 0;
  // Throws away what has arrived and not been read yet, and hands it back:
  // the exchange tells the frame observer of every byte thrown away.
  virtual std::vector<std::uint8_t> Discard() = 0;
  // Sends a request; the bytes taken, negative when none could be. A failed
  // write shows up as a missing reply, unless Refusal() says otherwise.
  virtual int Write(std::span<const std::uint8_t> bytes) = 0;
  // Moves what has arrived, at most into.size() bytes, without waiting: the
  // bytes moved, 0 when nothing has arrived, negative once the line is gone
  // (the sensor hung up; the exchange then closes it with Close()).
  virtual int Read(std::span<std::uint8_t> into) = 0;
  // Waits until something may have arrived, at most the given seconds: the
  // front end's wait (link/line_wait.h) unless the transport keeps time of its own.
  virtual void Wait(double seconds);
  // The clock the exchange's waits are measured by, in seconds from any
  // start: the steady clock, unless the transport keeps time of its own (a
  // recording played back as fast as the program asks).
  [[nodiscard]] virtual double Seconds() const;
  // The sensor has ended the line: closes this end and marks it not open.
  virtual void Close() = 0;

  // The line in words for messages: "TCP 127.0.0.1 port 5000".
  [[nodiscard]] virtual std::string Name() const = 0;
  // The status text of a line the sensor ended.
  [[nodiscard]] virtual std::string_view LostText() const = 0;
  // Line errors seen since the last call (COM_ERR_* bits of link/rs232.h).
  virtual int TakeLineErrors() { return 0; }
  // How long a reply may take, in seconds, unless the front end set its own.
  [[nodiscard]] virtual double ReplyLimit() const = 0;
  // The port or conversation in use: a late reply comes only on the line its
  // request went out on.
  [[nodiscard]] virtual std::uint32_t LineId() const = 0;
  // True when a line of this kind that is not open has been told already (at
  // its close): a wait on it that runs out says nothing more.
  [[nodiscard]] virtual bool ClosedLineTold() const { return false; }

  // A failure of the transport's own kind for the request just written (a
  // request a recording cannot answer): None when there is none, and then
  // the exchange waits for the reply as usual.
  [[nodiscard]] virtual LineFailure Refusal() const { return LineFailure::None; }
  [[nodiscard]] virtual std::string RefusalText() const { return {}; }

  // A recording played back: when the reply just played came then, in
  // microseconds since 1970 (link/line_clock.h). Nothing on a live line.
  [[nodiscard]] virtual std::optional<std::int64_t> RecordedArrival() const { return std::nullopt; }
};

// The serial port rs232port names (rs232_con, over link/rs232.h) and the TCP
// conversation tcp_hconversation names (tcp_con, over link/tcp_client.h).
Transport& SerialLine();
Transport& TcpLine();

// A transport of the front end's own (a recording played back) takes the
// line's place while it is set, whatever comtype names; nullptr returns to
// comtype's. The caller keeps it alive while it is set.
void SetLineTransport(Transport* transport);
// The one set, or nullptr.
Transport* LineTransport();

// The transport the line uses now: the one set, else the one comtype names.
Transport& CurrentTransport();
