#pragma once
// The records served to PLCs over Modbus TCP: a record sink whose register
// image a network thread of its own serves to many clients at once (the
// register table in serve/register_map.h), and whose holding registers are a
// command mailbox the record loop empties between two frames.
//
// The loop's side (OnRecord, OnFault, OnLoopState, TakeCommand,
// CommandFinished) only copies a few words under a lock the network thread
// holds for as long as a copy takes, never while it waits on a client. A
// client that sends what is not Modbus TCP, or leaves a request half sent,
// is closed; one that asks for what is not there gets the Modbus exception.
// Neither reaches the loop or the other clients.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_fd.h"
#include "sensor/record_sink.h"
#include "serve/device_identification.h"
#include "serve/register_map.h"

struct ModbusServerSettings {
  std::string host = "127.0.0.1";  // where to listen: loopback unless told otherwise
  std::uint16_t port = 502;        // 0: a free port (port() tells which)
  std::uint8_t unit = 1;           // the unit identifier answered; others get exception 11
  std::size_t maxClients = 32;     // clients beyond these are closed at once
};

// What the server tells about itself and the sensor: the identity registers
// and the device identification objects.
struct ServedIdentity {
  std::string programName;     // "velmar-vudad-cli"
  std::string programVersion;  // "2.0.6"
  std::string family;          // the sensor's family, "VELMAR-PX1"
  std::string versionText;     // the sensor's version text
  std::int16_t firmware = 0;
  std::uint16_t serial = 0;
  std::uint16_t hardwareType = 0;
};

class ModbusServer : public RecordSink {
 public:
  ModbusServer();
  ~ModbusServer() override;
  ModbusServer(const ModbusServer&) = delete;
  ModbusServer& operator=(const ModbusServer&) = delete;

  // Listens and starts serving. Empty once it serves; else why not
  // ("127.0.0.1 port 502: Permission denied").
  std::string Start(const ModbusServerSettings& settings, const ServedIdentity& identity);
  // Closes every client and the listening socket; the thread has ended on return.
  void Stop();
  // The port it listens on (the one found for port 0).
  [[nodiscard]] std::uint16_t port() const { return port_; }

  // The sensor's identity anew, after the line came back (or another sensor).
  void SetIdentity(const ServedIdentity& identity);

  void OnRecord(const RecordEvent& event) override;
  void OnFault(const LoopFault& fault) override;
  void OnLoopState(RecordLoop loop, LoopState state) override;
  std::optional<LoopCommand> TakeCommand() override;
  void CommandFinished(const LoopCommand& command, LoopCommandResult result) override;

 private:
  struct Client;
  struct Library;  // libmodbus's context and register mapping

  void Serve();
  void Accept();
  // Reads what the client sent and answers each whole request; false: close it.
  bool Read(Client& client);
  bool Answer(Client& client, const std::uint8_t* request, std::size_t length);
  bool SendRaw(Client& client, const std::uint8_t* request, const std::vector<std::uint8_t>& pdu);
  // A write that handed over a command; under mutex_.
  void TakeMailbox();
  void UpdateStatus();

  ModbusServerSettings settings_;
  std::uint16_t port_ = 0;
  UniqueFd listener_;
  UniqueFd wakeRead_, wakeWrite_;
  std::thread thread_;
  std::unique_ptr<Library> library_;  // the network thread's alone
  std::vector<std::unique_ptr<Client>> clients_;
  std::uint16_t lastHandedSequence_ = 0;

  // Shared between the loop and the network thread.
  std::mutex mutex_;
  std::array<std::uint16_t, modbus_map::INPUT_REGISTERS> input_{};
  std::array<std::uint8_t, modbus_map::DISCRETE_INPUTS> bits_{};
  std::uint16_t finishedSequence_ = 0;
  LoopCommandResult result_ = LoopCommandResult::Pending;
  std::deque<LoopCommand> commands_;
  std::vector<DeviceObject> objects_;
  bool lineUp_ = true;
  bool running_ = false;
  bool identified_ = true;
  bool lastFailed_ = false;
  std::uint32_t faultsCounted_ = 0;
  std::uint16_t faultsInARow_ = 0;
};
