/*
 * Serves the latest sensor record and a command mailbox over Modbus TCP from one network thread.
 * The record loop's callbacks write a register image under mutex_; for a register request the
 * network thread copies that image into libmodbus's mapping and lets libmodbus answer from it.
 * Commands go the other way: a write to the mailbox is queued, the loop fetches it with
 * TakeCommand and reports through CommandFinished, and clients read the outcome back as registers.
 * Start readies listener, wake-up pipe and image before the thread runs; Stop wakes and joins the
 * thread before it closes anything.
 */
#include "serve/modbus_server.h"

#include <fcntl.h>
#include <modbus.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

namespace map = modbus_map;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeader = 7;  // MBAP: transaction, protocol, length, unit
// 7 header bytes and 253 PDU bytes. The largest length field accepted gives 6 + 254 = 260 as well,
// so a whole request fits a client's buffer.
constexpr std::size_t kMaxAdu = 260;
// The MBAP length counts the unit identifier and the PDU (at most 253 bytes).
constexpr std::size_t kMinLength = 2;
constexpr std::size_t kMaxLength = 254;
// A request begun and not finished within this is a client to let go.
constexpr auto kHalfRequestTime = std::chrono::seconds(2);
// Commands handed over and not yet taken by the loop; more are not taken.
constexpr std::size_t kMostWaitingCommands = 16;

constexpr std::uint8_t kIllegalFunction = MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
constexpr std::uint8_t kIllegalAddress = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
constexpr std::uint8_t kIllegalValue = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
constexpr std::uint8_t kGatewayTarget = MODBUS_EXCEPTION_GATEWAY_TARGET;

std::uint16_t Word(const std::uint8_t* at) {
  return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

std::string SystemError(int error) {
  return std::strerror(error);
}

// Whether the PDU's length is the one its function's fields call for; for
// functions the server does not know, libmodbus answers with the exception.
bool LengthFits(const std::uint8_t* pdu, std::size_t length) {
  // Writing two registers has a byte count of 4 in pdu[5], so the PDU must be 6 + 4 = 10 bytes
  // long. The minimum is tested first because a shorter PDU has no count byte to read.
  switch (pdu[0]) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
      return length == 5;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
      return length >= 6 && length == 6U + pdu[5];
    case MODBUS_FC_MASK_WRITE_REGISTER:
      return length == 7;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
      return length >= 10 && length == 10U + pdu[9];
    default:
      return true;
  }
}

// The holding registers a request writes, as [first, first + count).
std::optional<std::pair<unsigned, unsigned>> WrittenRegisters(const std::uint8_t* pdu) {
  // Call only after LengthFits has passed, as the fields are read unchecked. The combined write
  // and read carries its read range first, hence the write range at bytes 5 and 7.
  switch (pdu[0]) {
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_MASK_WRITE_REGISTER:
      return std::pair{Word(pdu + 1), 1U};
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
      return std::pair{Word(pdu + 1), Word(pdu + 3)};
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
      return std::pair{Word(pdu + 5), Word(pdu + 7)};
    default:
      return std::nullopt;
  }
}

// Tries the resolved addresses in turn and keeps the first that binds and listens. If none does,
// the result is an invalid descriptor and why holds the last failure.
UniqueFd Listen(const std::string& host, std::uint16_t port, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); r != 0) {
    why = ::gai_strerror(r);
    return {};
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    UniqueFd fd(
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (!fd.valid()) {
      why = SystemError(errno);
      continue;
    }
    // Lets a restarted server bind its port while connections of the previous run still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd.get(), a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
      why = SystemError(errno);
      continue;
    }
    return fd;
  }
  return {};
}

// Asks the socket rather than the settings, because for port 0 the system chose the number. 0
// means the question failed.
std::uint16_t BoundPort(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// Keep the ids ascending: AnswerDeviceIdentification stops at the first one beyond the category
// asked for.
std::vector<DeviceObject> DeviceObjects(const ServedIdentity& identity) {
  return {
      {0x00, "VELMAR-Vudad"},
      {0x01, identity.programName},
      {0x02, identity.programVersion},
      {0x04, identity.programName + " Modbus TCP server"},
      {0x05, identity.family},
      {0x06, identity.versionText},
      {0x80, std::to_string(identity.serial)},
      {0x81, std::to_string(identity.firmware)},
      {0x82, std::to_string(identity.hardwareType)},
  };
}

}  // namespace

// One connection and its unanswered bytes. The buffer starts at a request boundary, since Read
// shifts the remainder down after taking a request out.
struct ModbusServer::Client {
  UniqueFd fd;
  std::array<std::uint8_t, kMaxAdu> buffer{};
  std::size_t have = 0;
  Clock::time_point begun{};  // when the request in the buffer began to arrive
};

// The context never connects or listens itself; Answer lends it the socket of the client being
// served. Either pointer may be null after construction, which Start checks.
struct ModbusServer::Library {
  modbus_t* context = nullptr;
  modbus_mapping_t* mapping = nullptr;
  Library()
      : context(modbus_new_tcp("127.0.0.1", 0)),
        mapping(modbus_mapping_new(0, map::DISCRETE_INPUTS, map::HOLDING_REGISTERS,
                                   map::INPUT_REGISTERS)) {
    // libmodbus waits its response time-out before some exceptions (a count
    // out of range) and throws away what the client sent after: on the one
    // network thread that wait would hold up every client. The least time it takes.
    if (context != nullptr) modbus_set_response_timeout(context, 0, 1);
  }
  ~Library() {
    if (mapping != nullptr) modbus_mapping_free(mapping);
    if (context != nullptr) {
      // The sockets are the clients' own: the context closes none of them.
      modbus_set_socket(context, -1);
      modbus_free(context);
    }
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

ModbusServer::ModbusServer() = default;

// The thread uses the members, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
ModbusServer::~ModbusServer() {
  Stop();
}

std::string ModbusServer::Start(const ModbusServerSettings& settings,
                                const ServedIdentity& identity) {
  Stop();
  settings_ = settings;
  const std::string where = settings.host + " port " + std::to_string(settings.port);
  library_ = std::make_unique<Library>();
  if (library_->context == nullptr || library_->mapping == nullptr) {
    return where + ": " + SystemError(errno);
  }
  std::string why = "no address to listen on";
  listener_ = Listen(settings.host, settings.port, why);
  if (!listener_.valid()) return where + ": " + why;
  port_ = BoundPort(listener_.get());
  int pipe[2] = {-1, -1};
  if (::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) != 0) return where + ": " + SystemError(errno);
  wakeRead_.reset(pipe[0]);
  wakeWrite_.reset(pipe[1]);
  // SetIdentity takes mutex_ itself, and a std::mutex can't be locked twice by one thread, so the
  // lock below begins only afterwards.
  SetIdentity(identity);
  {
    const std::lock_guard lock(mutex_);
    UpdateStatus();
  }
  thread_ = std::thread([this] { Serve(); });
  return {};
}

// The byte wakes a poll that may be waiting without a time-out. Clients and descriptors belong to
// the network thread while it runs, so they are released only after the join. Without a running
// thread the wake-up is skipped.
void ModbusServer::Stop() {
  if (thread_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_.get(), &byte, 1);
    thread_.join();
  }
  clients_.clear();
  listener_.reset();
  wakeRead_.reset();
  wakeWrite_.reset();
}

void ModbusServer::SetIdentity(const ServedIdentity& identity) {
  const std::lock_guard lock(mutex_);
  objects_ = DeviceObjects(identity);
  map::WriteText(input_, map::SENSOR_FAMILY, map::SENSOR_FAMILY_REGISTERS, identity.family);
  input_[map::SENSOR_FIRMWARE] = static_cast<std::uint16_t>(identity.firmware);
  input_[map::SENSOR_SERIAL] = identity.serial;
  input_[map::SENSOR_HARDWARE_TYPE] = identity.hardwareType;
}

// The loop's side.

void ModbusServer::UpdateStatus() {
  // The caller holds mutex_. Call this after changing a flag or fault counter, or clients keep
  // reading the old values.
  std::uint16_t status = 0;
  if (lineUp_) status |= map::STATUS_LINE_UP;
  if (running_) status |= map::STATUS_LOOP_RUNNING;
  if (identified_) status |= map::STATUS_SENSOR_IDENTIFIED;
  if (lastFailed_) status |= map::STATUS_LAST_REQUEST_FAILED;
  input_[map::STATUS] = status;
  map::WriteUint32(input_, map::FAULTS_COUNTED, faultsCounted_);
  input_[map::FAULTS_IN_A_ROW] = faultsInARow_;
}

// Registers, bits and status change under one lock, so a copy taken by Answer can't mix two
// records. A record also proves the line works, which is why it clears the failure state.
void ModbusServer::OnRecord(const RecordEvent& event) {
  const std::lock_guard lock(mutex_);
  map::WriteRecord(input_, event);
  map::WriteRecordBits(bits_, event);
  lastFailed_ = false;
  faultsInARow_ = 0;
  lineUp_ = true;
  UpdateStatus();
}

void ModbusServer::OnFault(const LoopFault& fault) {
  const std::lock_guard lock(mutex_);
  lastFailed_ = true;
  ++faultsCounted_;
  // Held at 65535 instead of wrapping: 70000 faults would otherwise show as 4464. A single fault
  // leaves lineUp_ alone; only a LineLost state clears it.
  faultsInARow_ = static_cast<std::uint16_t>(std::min<std::uint64_t>(fault.faultsInARow, 0xFFFF));
  UpdateStatus();
}

// States other than Started and LineLost only clear the running flag; what is known of the line
// and the sensor stands.
void ModbusServer::OnLoopState(RecordLoop /*loop*/, LoopState state) {
  const std::lock_guard lock(mutex_);
  running_ = state == LoopState::Started;
  if (state == LoopState::Started) {
    // A loop starts only on a line with the sensor identified on it.
    lineUp_ = true;
    identified_ = true;
  } else if (state == LoopState::LineLost) {
    lineUp_ = false;
    identified_ = false;
  }
  UpdateStatus();
}

// Hands out the oldest command first. Taking one leaves the result at Pending until
// CommandFinished reports.
std::optional<LoopCommand> ModbusServer::TakeCommand() {
  const std::lock_guard lock(mutex_);
  if (commands_.empty()) return std::nullopt;
  const LoopCommand command = commands_.front();
  commands_.pop_front();
  return command;
}

void ModbusServer::CommandFinished(const LoopCommand& command, LoopCommandResult result) {
  const std::lock_guard lock(mutex_);
  // CURRENT_SET follows a selection the loop has completed, not one merely requested, so a failed
  // selection leaves the old set showing.
  if (command.kind == LoopCommandKind::SelectSet && result == LoopCommandResult::Done) {
    input_[map::CURRENT_SET] = command.argument;
  }
  // Number and result change under the same lock, so a client reading both registers in one
  // request gets a matching pair.
  finishedSequence_ = command.sequence;
  result_ = result;
}

// The network thread's side.

void ModbusServer::Serve() {
  // Rebuilt for each poll: entry 0 is the wake-up pipe, entry 1 the listener, and entry i + 2
  // belongs to clients_[i]. The loop over the clients relies on that offset.
  std::vector<pollfd> polled;
  while (true) {
    polled.clear();
    polled.push_back({wakeRead_.get(), POLLIN, 0});
    polled.push_back({listener_.get(), POLLIN, 0});
    bool halfRequest = false;
    for (const auto& c : clients_) {
      polled.push_back({c->fd.get(), POLLIN, 0});
      halfRequest = halfRequest || c->have > 0;
    }
    // With a request half there, wake in time to let its client go.
    const int timeout = halfRequest ? 200 : -1;
    // Without the 200 ms limit a client that went silent in mid-request would stay until some
    // other socket stirred. With it, such a client goes after roughly 2.2 seconds at the latest
    // when the thread is otherwise idle.
    if (::poll(polled.data(), polled.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The byte is left in the pipe, as the thread ends here and Start makes a new pipe.
    if ((polled[0].revents & POLLIN) != 0) return;
    std::vector<std::unique_ptr<Client>> kept;
    const auto now = Clock::now();
    for (std::size_t i = 0; i < clients_.size(); ++i) {
      Client& c = *clients_[i];
      const short events = polled[i + 2].revents;
      bool keep = true;
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) keep = Read(c);
      if (keep && c.have > 0 && now - c.begun > kHalfRequestTime) keep = false;
      if (keep) kept.push_back(std::move(clients_[i]));
    }
    clients_ = std::move(kept);
    // Comes after the clients: accepting earlier would add clients that have no entry in polled.
    // It also lets places freed in this round count as free.
    if ((polled[1].revents & POLLIN) != 0) Accept();
  }
}

void ModbusServer::Accept() {
  while (true) {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.valid()) return;
    // A surplus connection is accepted and then closed as fd goes out of scope. Left in the queue,
    // it would keep the listener readable and poll would return at once, again and again.
    if (clients_.size() >= settings_.maxClients) continue;  // closed at once
    const int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto client = std::make_unique<Client>();
    client->fd = std::move(fd);
    clients_.push_back(std::move(client));
  }
}

// Reads until the socket has nothing more. The buffer has room at each recv, because the inner
// loop leaves less than one whole request, under 260 bytes; a full buffer would make recv return
// 0, which counts as a closed connection here.
bool ModbusServer::Read(Client& c) {
  while (true) {
    const ssize_t n = ::recv(c.fd.get(), c.buffer.data() + c.have, c.buffer.size() - c.have, 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // Set at the first byte and not renewed by later pieces, so sending a byte now and then does
    // not extend the two seconds.
    if (c.have == 0) c.begun = Clock::now();
    c.have += static_cast<std::size_t>(n);
    // Every whole request in the buffer, in order.
    while (c.have >= kHeader) {
      const std::uint8_t* b = c.buffer.data();
      const std::size_t length = Word(b + 4);
      if (Word(b + 2) != 0 || length < kMinLength || length > kMaxLength) return false;
      // The length field counts from the unit identifier on, so the 6 bytes before it are added. A
      // register read has length 1 + 5 = 6 and is 12 bytes in all.
      const std::size_t whole = 6 + length;
      if (c.have < whole) break;
      // What follows the request in the buffer is no business of its answer.
      std::array<std::uint8_t, kMaxAdu> request{};
      std::copy_n(b, whole, request.begin());
      std::copy(b + whole, b + c.have, c.buffer.begin());
      c.have -= whole;
      // The remaining bytes belong to the next request, which gets its own two seconds.
      c.begun = Clock::now();
      if (!Answer(c, request.data(), whole)) return false;
    }
  }
}

// Reuses the request's header, so transaction and unit return unchanged, and replaces only the
// length: a PDU of 253 bytes gives 254, sent as 0x00 0xFE. A partial send counts as failure,
// because the client could no longer tell where the next reply starts.
bool ModbusServer::SendRaw(Client& c, const std::uint8_t* request,
                           const std::vector<std::uint8_t>& pdu) {
  std::vector<std::uint8_t> adu(request, request + kHeader);
  const std::size_t length = pdu.size() + 1;
  adu[4] = static_cast<std::uint8_t>(length >> 8);
  adu[5] = static_cast<std::uint8_t>(length & 0xFF);
  adu.insert(adu.end(), pdu.begin(), pdu.end());
  return ::send(c.fd.get(), adu.data(), adu.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(adu.size());
}

bool ModbusServer::Answer(Client& c, const std::uint8_t* request, std::size_t length) {
  modbus_t* ctx = library_->context;
  modbus_mapping_t* m = library_->mapping;
  modbus_set_socket(ctx, c.fd.get());
  const std::uint8_t* pdu = request + kHeader;
  const std::size_t pduLength = length - kHeader;
  const auto exception = [&](std::uint8_t code) {
    return modbus_reply_exception(ctx, request, code) >= 0;
  };
  // Unit and length are settled before anything reads the PDU's fields; the code further down
  // relies on that.
  if (request[6] != settings_.unit) return exception(kGatewayTarget);
  if (!LengthFits(pdu, pduLength)) return exception(kIllegalValue);

  if (pdu[0] == MODBUS_FUNCTION_MEI) {
    // Copied so that SetIdentity may replace the objects while the reply is built and sent without
    // the lock.
    std::vector<DeviceObject> objects;
    {
      const std::lock_guard lock(mutex_);
      objects = objects_;
    }
    const DeviceIdAnswer answer = AnswerDeviceIdentification({pdu, pduLength}, objects);
    if (answer.exception != 0) return exception(answer.exception);
    return SendRaw(c, request, answer.pdu);
  }

  const auto written = WrittenRegisters(pdu);
  // Writes to the mailbox's own answer are refused whole.
  if (written && written->second > 0 &&
      written->first + written->second > map::WRITABLE_HOLDING_REGISTERS &&
      written->first + written->second <= map::HOLDING_REGISTERS) {
    return exception(kIllegalAddress);
  }
  // True when the written range covers COMMAND_SEQUENCE, wherever it starts. A count of 0 covers
  // nothing.
  const bool handsOver = written && written->first <= map::COMMAND_SEQUENCE &&
                         map::COMMAND_SEQUENCE < written->first + written->second;
  std::unique_lock lock(mutex_);
  // The mapping belongs to the network thread, so once this copy is made libmodbus can answer from
  // it without the lock. The two mailbox answers are refreshed for the same reason.
  std::copy(input_.begin(), input_.end(), m->tab_input_registers);
  std::copy(bits_.begin(), bits_.end(), m->tab_input_bits);
  m->tab_registers[map::FINISHED_SEQUENCE] = finishedSequence_;
  m->tab_registers[map::COMMAND_RESULT] = static_cast<std::uint16_t>(result_);
  // A read is answered without the lock. A write that hands a command over
  // keeps it until the command waits for the loop, so that whoever has seen
  // the write's answer finds the command there (the send does not wait: the
  // socket does not block).
  if (!handsOver) lock.unlock();
  if (modbus_reply(ctx, request, static_cast<int>(length), m) < 0) return false;
  // libmodbus may have answered with an exception and stored nothing. TakeMailbox then finds the
  // old sequence number and hands nothing over.
  if (handsOver) TakeMailbox();
  return true;
}

void ModbusServer::TakeMailbox() {
  const std::uint16_t* r = library_->mapping->tab_registers;
  const std::uint16_t sequence = r[map::COMMAND_SEQUENCE];
  // Only a changed number hands a command over: after 6, writing 7 does, and writing 7 again does
  // not. As the last number starts at 0, a first command numbered 0 is not noticed.
  if (sequence == lastHandedSequence_) return;
  lastHandedSequence_ = sequence;
  LoopCommand command;
  command.kind = static_cast<LoopCommandKind>(r[map::COMMAND]);
  command.argument = r[map::COMMAND_ARGUMENT];
  command.set = r[map::COMMAND_SET];
  command.sequence = sequence;
  // With 16 commands waiting, the next is reported finished at once as NotNow and does not enter
  // the queue, so its client is not left waiting.
  if (commands_.size() >= kMostWaitingCommands) {
    finishedSequence_ = sequence;
    result_ = LoopCommandResult::NotNow;
    return;
  }
  commands_.push_back(command);
  result_ = LoopCommandResult::Pending;
}
