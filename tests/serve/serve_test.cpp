// velmar-vudad-cli serve against the simulated sensor, asked by libmodbus
// clients as a PLC asks it: the registers against the records the loop
// printed, the mailbox's commands against the orders the simulator received,
// and many clients at once beside RUN.

#include <signal.h>
#include <sys/socket.h>

#include <QTcpServer>
#include <atomic>
#include <ctime>
#include <thread>

#include "serve/serve_fixture.h"
#include "support/sim_orders.h"

namespace {

namespace map = modbus_map;

// The record's fields in the order of the CSV line and of the registers;
// true where the field is signed.
constexpr std::array<bool, 24> kSigned = {false, false, false, false, false, false, false, true,
                                          false, false, false, true,  true,  true,  true,  true,
                                          true,  true,  true,  true,  true,  true,  true,  true};

std::string RegisterTime(const std::vector<std::uint16_t>& r) {
  const std::time_t seconds = static_cast<std::time_t>(
      (std::uint32_t{r[map::RECORD_SECONDS]} << 16) | r[map::RECORD_SECONDS + 1]);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                r[map::RECORD_MILLISECONDS]);
  return text;
}

std::uint32_t Sequence(const std::vector<std::uint16_t>& r) {
  return (std::uint32_t{r[map::RECORD_SEQUENCE]} << 16) | r[map::RECORD_SEQUENCE + 1];
}

// Stopped through the mailbox, the registers hold the last record the loop
// printed, field for field, with its number and its time; RUN starts the
// records again.
TEST_F(ServeTest, RegistersHoldTheRecordTheSimulatorSent) {
  Sim("surface at 40");
  Sim("surface freeze");
  const std::string identity = Sim("get identity");
  ASSERT_TRUE(StartServe());
  ASSERT_TRUE(WaitForLines(20)) << serve_->errorSoFar();
  ASSERT_EQ(Command(LoopCommandKind::Stop, 0, 0), 1);
  const auto r = client_->InputRegisters(0, map::INPUT_REGISTERS);
  ASSERT_TRUE(r) << client_->error();
  EXPECT_EQ((*r)[map::STATUS], map::STATUS_LINE_UP | map::STATUS_SENSOR_IDENTIFIED);

  ASSERT_EQ(Command(LoopCommandKind::Run, 0, 0), 1);
  const std::uint32_t stoppedAt = Sequence(*r);
  for (int tries = 0;; ++tries) {
    const auto now = client_->InputRegisters(0, map::INPUT_REGISTERS);
    ASSERT_TRUE(now);
    if (Sequence(*now) > stoppedAt + 5) {
      EXPECT_EQ((*now)[map::STATUS] & map::STATUS_LOOP_RUNNING, map::STATUS_LOOP_RUNNING);
      break;
    }
    ASSERT_LT(tries, 10000) << "the records do not come again after RUN";
  }
  const CliResult done = serve_->Stop(SIGTERM);
  serve_.reset();
  EXPECT_EQ(done.status, 0) << done.err;

  // The header, then a line a record: the one numbered n is line n.
  const Lines lines = SplitLines(done.out);
  ASSERT_GT(lines.whole.size(), stoppedAt);
  const std::string& line = lines.whole[stoppedAt];
  const std::vector<long> fields = CsvNumbers(line);
  ASSERT_EQ(fields.size(), kSigned.size()) << line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(AsField((*r)[map::LEVEL + i], kSigned[i]), fields[i])
        << "field " << i << ": " << line;
  }
  EXPECT_EQ(line.substr(line.rfind(',') + 1), RegisterTime(*r));
  EXPECT_EQ(fields[0] + 1, CsvNumbers(lines.whole[stoppedAt + 1])[0])
      << "the next record is the next the simulator sent";

  std::string family;
  for (std::size_t i = 0; i < map::SENSOR_FAMILY_REGISTERS; ++i) {
    for (const int shift : {8, 0}) {
      if (const char c = static_cast<char>((*r)[map::SENSOR_FAMILY + i] >> shift); c != 0)
        family += c;
    }
  }
  EXPECT_NE(identity.find("family=" + family), std::string::npos) << identity;
  EXPECT_NE(identity.find("firmware=" + std::to_string((*r)[map::SENSOR_FIRMWARE]) + " "),
            std::string::npos)
      << identity;
  EXPECT_NE(identity.find("serial=" + std::to_string((*r)[map::SENSOR_SERIAL]) + " "),
            std::string::npos)
      << identity;
}

// Each command through the mailbox as its click: what reaches the simulator,
// once, between two records, and the result written back.
TEST_F(ServeTest, MailboxCommandsReachTheSensorOnceBetweenTwoRecords) {
  struct Case {
    const char* what;
    LoopCommandKind kind;
    std::uint16_t argument;
    std::uint16_t set;
    int result;
    const char* order;  // what the simulator receives; empty: nothing besides the records
  };
  const std::vector<Case> cases = {
      // TEACH reads the row it replaces first, for the audit log.
      {"TEACH row 3 of SET1", LoopCommandKind::Teach, 3, 1, 1, "2:3 6:23"},
      {"TEACH row 1 of SET0", LoopCommandKind::Teach, 1, 0, 1, "2:2 6:0"},
      {"TEACH row 0", LoopCommandKind::Teach, 0, 0, 3, ""},
      {"TEACH row 22", LoopCommandKind::Teach, 22, 0, 3, ""},
      {"TEACH of SET2", LoopCommandKind::Teach, 1, 2, 3, ""},
      {"RESET code 2 of SET1", LoopCommandKind::Reset, 2, 1, 1, "11:7"},
      {"RESET of all of SET0", LoopCommandKind::Reset, 22, 0, 1, "11:22"},
      {"RESET of a row without a stored spectrum", LoopCommandKind::Reset, 10, 0, 1, ""},
      {"select SET1 while SET0 does not let IN0 choose", LoopCommandKind::SelectSet, 1, 0, 4,
       "2:0"},
      {"select SET0", LoopCommandKind::SelectSet, 0, 0, 1, ""},
      {"an unknown command", static_cast<LoopCommandKind>(9), 0, 0, 3, ""},
  };
  ASSERT_TRUE(StartServe());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WaitForLines(static_cast<int>(serve_->lines()) + 3));
    Sim("log clear");
    // A record asked for since, so that the log shows what came before the command.
    for (int tries = 0; SimOrders(*sim_).find("8:0") == std::string::npos; ++tries) {
      ASSERT_LT(tries, 10000) << "no record asked for";
    }
    ASSERT_EQ(Command(c.kind, c.argument, c.set), c.result);
    // Written again with the same number: not carried out again.
    ASSERT_TRUE(client_->WriteRegisters(map::COMMAND_SEQUENCE, {sequence_}));
    ASSERT_TRUE(WaitForLines(static_cast<int>(serve_->lines()) + 3));
    std::string orders = SimOrders(*sim_);
    // The lines read may have been printed before the command: a record asked
    // for after its order is what shows the order came between two.
    for (int tries = 0;
         *c.order != 0 && orders.find(std::string(c.order) + " 8:0") == std::string::npos;
         ++tries) {
      ASSERT_LT(tries, 10000) << "no record asked for after the command: " << orders;
      orders = SimOrders(*sim_);
    }
    std::string others = orders;
    if (*c.order != 0) {
      const std::string between = std::string("8:0 ") + c.order + " 8:0";
      EXPECT_EQ(Occurrences(orders, " " + std::string(c.order) + " "), 1U) << orders;
      EXPECT_NE(orders.find(between), std::string::npos) << orders;
      if (const auto at = orders.find(c.order); at != std::string::npos) {
        others.replace(at, std::string(c.order).size(), "8:0");
      }
    }
    EXPECT_EQ(Occurrences(others, ":"), Occurrences(others, "8:0")) << orders;
  }
}

TEST_F(ServeTest, SelectingSet1AsTheSwitchDoesWhenSet0LetsInputIn0Choose) {
  std::string set0 = Sim("get ram 0");
  ASSERT_EQ(set0.size(), 88U);
  set0.replace(40, 4, "0300");  // word 10, the trigger mode, low byte first
  Sim("set ram 0 " + set0);
  ASSERT_TRUE(StartServe());
  ASSERT_EQ(Command(LoopCommandKind::SelectSet, 1, 0), 1);
  EXPECT_EQ((*client_->InputRegisters(map::CURRENT_SET, 1))[0], 1);
  ASSERT_EQ(Command(LoopCommandKind::SelectSet, 0, 0), 1);
  EXPECT_EQ((*client_->InputRegisters(map::CURRENT_SET, 1))[0], 0);
}

// 16 PLCs polling every 10 ms while RUN runs: every poll answered, the
// record numbers never going back, and every record the loop printed counted
// in the registers, none failed.
TEST_F(ServeTest, SixteenClientsPollingBesideRun) {
  constexpr int kClients = 16;
  constexpr auto kPolling = std::chrono::seconds(30);
  ASSERT_TRUE(StartServe());
  std::atomic<int> running = kClients;
  std::atomic<long> polls = 0;
  std::vector<std::string> problems(kClients);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      ModbusClient plc("127.0.0.1", port_);
      std::uint32_t last = 0;
      const auto end = std::chrono::steady_clock::now() + kPolling;
      auto next = std::chrono::steady_clock::now();
      while (plc.connected() && problems[i].empty() && std::chrono::steady_clock::now() < end) {
        const auto r = plc.InputRegisters(0, map::INPUT_REGISTERS);
        if (!r) {
          problems[i] = plc.error();
        } else if (Sequence(*r) < last) {
          problems[i] = "the record number went back";
        } else {
          last = Sequence(*r);
          ++polls;
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
      }
      if (!plc.connected()) problems[i] = plc.error();
      --running;
    });
  }
  // Standard output is read meanwhile, so that the loop never waits on it.
  while (running > 0) serve_->WaitForLines(std::numeric_limits<int>::max(), 100);
  for (auto& t : threads) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(problems[i], "") << "client " << i;
  EXPECT_GT(polls.load(), kClients * 100L);

  ASSERT_EQ(Command(LoopCommandKind::Stop, 0, 0), 1);
  const auto r = client_->InputRegisters(0, map::INPUT_REGISTERS);
  ASSERT_TRUE(r);
  const CliResult done = serve_->Stop(SIGTERM);
  serve_.reset();
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(SplitLines(done.out).whole.size(), Sequence(*r) + 1U)
      << "a line a record, and the header";
  EXPECT_EQ((*r)[map::FAULTS_COUNTED + 1], 0);
  EXPECT_EQ((*r)[map::FAULTS_COUNTED], 0);
}

TEST_F(ServeTest, APortThatCannotBeListenedOnEndsServeWithItsStatus) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  const CliResult r = RunCli({"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort()), "serve",
                              "--modbus", std::to_string(taken.serverPort())},
                             CliEnvironment(dir_.string()));
  EXPECT_EQ(r.status, 12) << r.err;
  EXPECT_NE(r.err.find("cannot serve Modbus TCP on 127.0.0.1 port " +
                       std::to_string(taken.serverPort()) + ": Address already in use"),
            std::string::npos)
      << r.err;
}

TEST(ServeOptions, WhatServeRefuses) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"serve"}, "--modbus [HOST:]PORT is missing"},
      {{"serve", "--modbus", "70000"}, "the port is a number from 0 to 65535, not '70000'"},
      {{"serve", "--modbus", "plc.example:"}, "no port after ':'"},
      {{"serve", "--modbus", "502", "--unit", "0"}, "--unit takes a Modbus unit identifier"},
      {{"serve", "--modbus", "502", "--count", "3", "--seconds", "2"},
       "--count and --seconds exclude each other"},
      {{"run", "--modbus", "502"}, "unknown option '--modbus' for run"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args, CliEnvironment("/nonexistent"));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
