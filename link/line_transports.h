#pragma once
// The two transports of a sensor's own line, over the program's connection
// state (link/connection.h): the serial port rs232port names, open while
// rs232_con is 1, and the TCP conversation tcp_hconversation names, open
// while tcp_con is 1. The front ends open and close them as before; the
// exchange reaches them through link/transport.h.

#include "link/transport.h"

class SerialTransport final : public Transport {
 public:
  [[nodiscard]] bool IsOpen() const override;
  // Reads out what the port's queue holds now, rather than flushing it
  // unseen; what arrives meanwhile stays for the reply awaited.
  std::vector<std::uint8_t> Discard() override;
  int Write(std::span<const std::uint8_t> bytes) override;
  int Read(std::span<std::uint8_t> into) override;
  void Close() override;
  [[nodiscard]] std::string Name() const override;
  [[nodiscard]] std::string_view LostText() const override;
  int TakeLineErrors() override;
  [[nodiscard]] double ReplyLimit() const override;
  [[nodiscard]] std::uint32_t LineId() const override;
};

class TcpTransport final : public Transport {
 public:
  [[nodiscard]] bool IsOpen() const override;
  // Also what the system holds that no event processing has fetched yet.
  std::vector<std::uint8_t> Discard() override;
  int Write(std::span<const std::uint8_t> bytes) override;
  // What the conversation has fetched and not announced yet; the rest comes
  // through CC_ClientTCP during event processing. A closed conversation is
  // told by the callback, never here.
  int Read(std::span<std::uint8_t> into) override;
  void Close() override;
  [[nodiscard]] std::string Name() const override;
  [[nodiscard]] std::string_view LostText() const override;
  [[nodiscard]] double ReplyLimit() const override;
  [[nodiscard]] std::uint32_t LineId() const override;
  // The conversation's close was told when it came (CC_ClientTCP).
  [[nodiscard]] bool ClosedLineTold() const override { return true; }
  // Throws away what the conversation holds unread, without the zero wait of
  // Discard: for the data callback, while the socket still announces its bytes.
  void Drain();
};
