/*
 * One simulator and one scratch directory last for the whole suite, while each test starts its own
 * serve process and client through StartServe. The port is learnt from the line serve writes to
 * standard error, so nothing can connect before that line appears. Command then drives the loop
 * through the holding registers, pairing each request with its result by a sequence number.
 */
#include "serve/serve_fixture.h"

#include <unistd.h>

#include <sstream>
#include <thread>

std::unique_ptr<SimProcess> ServeTest::sim_;
std::filesystem::path ServeTest::dir_;

namespace {
constexpr std::string_view kServing = "serving Modbus TCP on 127.0.0.1 port ";
}  // namespace

void ServeTest::SetUpTestSuite() {
  sim_ = std::make_unique<SimProcess>();
  // The process id keeps test programs running at the same time out of each other's directory.
  dir_ =
      std::filesystem::temp_directory_path() / ("velmar-serve-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir_ / "velmar-vudad");
}

void ServeTest::TearDownTestSuite() {
  sim_.reset();
  // With an error code, a failed removal does not throw out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ServeTest::SetUp() {
  ASSERT_TRUE(sim_->started()) << sim_->error();
  Sim("state reset");
}

void ServeTest::TearDown() {
  client_.reset();
  // A test that stopped serve itself has reset the pointer, and one that never started it has
  // none.
  if (serve_) serve_->Stop(SIGTERM);
  Sim("surface run");
}

std::string ServeTest::Sim(const std::string& command) {
  const std::string reply = sim_->command(command);
  EXPECT_EQ(reply.rfind("OK", 0), 0u) << command << ": " << reply;
  // Drops "OK " with its blank: "OK 2:0" gives "2:0", a bare "OK" an empty string.
  return reply.size() > 3 ? reply.substr(3) : std::string();
}

bool ServeTest::StartServe(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort()), "serve",
                                  "--modbus", "0"};
  all.insert(all.end(), args.begin(), args.end());
  serve_ = std::make_unique<CliProcess>(all, CliEnvironment(dir_.string()));
  if (!serve_->WaitForError(std::string(kServing))) {
    ADD_FAILURE() << "serve did not start: " << serve_->errorSoFar();
    return false;
  }
  const std::string& err = serve_->errorSoFar();
  // stoi stops at the first character after the digits, so text following the port does no harm.
  port_ = std::stoi(err.substr(err.find(kServing) + kServing.size()));
  client_ = std::make_unique<ModbusClient>("127.0.0.1", port_);
  if (!client_->connected()) {
    ADD_FAILURE() << "no Modbus connection: " << client_->error();
    return false;
  }
  return true;
}

int ServeTest::Command(LoopCommandKind kind, std::uint16_t argument, std::uint16_t set) {
  namespace map = modbus_map;
  // A number already used is not carried out again, so every command needs a new one.
  ++sequence_;
  if (!client_->WriteRegisters(map::COMMAND,
                               {static_cast<std::uint16_t>(kind), argument, set, sequence_})) {
    ADD_FAILURE() << "writing the mailbox: " << client_->error();
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Both registers come in one request: the finished number, then its result code.
    const auto r = client_->HoldingRegisters(map::FINISHED_SEQUENCE, 2);
    if (!r) {
      ADD_FAILURE() << "reading the mailbox: " << client_->error();
      return -1;
    }
    if ((*r)[0] == sequence_) return (*r)[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "command " << sequence_ << " not finished";
  return -1;
}

std::vector<long> CsvNumbers(const std::string& line) {
  std::vector<long> numbers;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) {
    // Only the time holds a T, and it ends the numbers: "12,-3," and a time give 12 and -3.
    if (field.find('T') != std::string::npos) break;
    numbers.push_back(std::stol(field));
  }
  return numbers;
}

long AsField(std::uint16_t value, bool isSigned) {
  // 0xFFFE becomes -2 when signed and 65534 when not.
  return isSigned ? static_cast<long>(static_cast<std::int16_t>(value)) : static_cast<long>(value);
}
