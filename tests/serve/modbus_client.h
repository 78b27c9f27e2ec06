#pragma once
// What the serving tests talk to the server with: a libmodbus client, as a
// PLC tool is built, and a plain socket for the requests no client library
// would send. Every wait is bounded.

#include <modbus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/unique_fd.h"

class ModbusClient {
 public:
  ModbusClient(const std::string& host, int port, int unit = 1);
  ~ModbusClient();
  ModbusClient(const ModbusClient&) = delete;
  ModbusClient& operator=(const ModbusClient&) = delete;

  [[nodiscard]] bool connected() const { return connected_; }
  // The registers, or nothing (error() says why).
  std::optional<std::vector<std::uint16_t>> InputRegisters(int address, int count);
  std::optional<std::vector<std::uint16_t>> HoldingRegisters(int address, int count);
  std::optional<std::vector<std::uint8_t>> DiscreteInputs(int address, int count);
  bool WriteRegisters(int address, const std::vector<std::uint16_t>& values);
  [[nodiscard]] std::string error() const;
  [[nodiscard]] int errorNumber() const { return errno_; }

 private:
  modbus_t* ctx_ = nullptr;
  bool connected_ = false;
  int errno_ = 0;
};

// A plain TCP connection to the server.
class RawConnection {
 public:
  RawConnection(const std::string& host, int port);
  [[nodiscard]] bool connected() const { return fd_.valid(); }
  bool Send(const std::vector<std::uint8_t>& bytes);
  // The next reply (MBAP header and PDU), or nothing when the server closed
  // the connection or none came within the time.
  std::optional<std::vector<std::uint8_t>> Reply(int timeoutMs = 5000);
  // Waits until the server closes the connection; false when it did not within the time.
  bool ClosedByServer(int timeoutMs = 10000);

 private:
  UniqueFd fd_;
};

// A request ADU: transaction 0x1234, protocol 0, the length of unit and PDU.
std::vector<std::uint8_t> Adu(std::uint8_t unit, const std::vector<std::uint8_t>& pdu);
