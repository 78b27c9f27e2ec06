// The Modbus TCP server in the test's own process, fed as the record loop
// feeds it, and asked by a libmodbus client and by plain sockets.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "serve/modbus_client.h"
#include "serve/modbus_server.h"

namespace {

namespace map = modbus_map;

// The values return in the assertions below. The family's ten characters fill five registers
// exactly, and the serial fits one 16-bit register and is also expected as the text "54321" in the
// device identification.
ServedIdentity TestIdentity() {
  ServedIdentity id;
  id.programName = "velmar-vudad-cli";
  id.programVersion = "9.8.7";
  id.family = "VELMAR-PX2";
  id.versionText = "VELMAR-PX2.V4 01 rev";
  id.firmware = 412;
  id.serial = 54321;
  id.hardwareType = 3;
  return id;
}

// A record whose every field differs, signed ones below zero.
RecordEvent TestRecord() {
  RecordEvent e;
  EvaluationRecord& r = e.record;
  r.level = 101;
  r.hitVector = 4;
  r.freq = 325;
  r.ampl = 880;
  r.area = 512;
  r.vlen = 77;
  r.group = 2;
  // Negative values are expected as their 16-bit two's complement: -12 reads back as 0xFFF4.
  r.result = -12;
  r.outState = 2;
  r.power = 640;
  r.expt = 1500;
  r.results = {-1, 2, -3, 4, -5};
  // -32768 is the lowest 16-bit value and must arrive as 0x8000.
  r.positions = {10, -20, 30, -40, 50, -60, 70, -32768};
  // Too large for 16 bits, so both words of the number are nonzero and swapped words would show.
  // It is odd as well, which the third discrete input reflects.
  e.sequence = 0x12345;
  // Milliseconds since the epoch. The server splits them into 1798000123 whole seconds, held in
  // two registers, and the remaining 456 ms in a third.
  e.arrival = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'798'000'123'456));
  e.loop = RecordLoop::Run;
  return e;
}

// Each test gets its own server and one connected client. The test calls the server's On...
// methods directly, then reads through the client what they left in the registers.
class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ModbusServerSettings settings;
    // Port 0 lets the system pick a free port, so clients must take the number from port() after
    // Start.
    settings.port = 0;
    // The limit counts the fixture's own client too; the test with many clients relies on both
    // facts.
    settings.maxClients = 20;
    ASSERT_EQ(server_.Start(settings, TestIdentity()), "");
    ASSERT_NE(server_.port(), 0);
    client_ = std::make_unique<ModbusClient>("127.0.0.1", server_.port());
    ASSERT_TRUE(client_->connected()) << client_->error();
  }

  // Reads the whole input block in one request. A failed read is reported but does not stop the
  // test: a block of zeros of full length comes back, so indexing by register stays in range.
  std::vector<std::uint16_t> Inputs() {
    auto r = client_->InputRegisters(0, map::INPUT_REGISTERS);
    EXPECT_TRUE(r) << client_->error();
    return r.value_or(std::vector<std::uint16_t>(map::INPUT_REGISTERS));
  }

  // Members are destroyed in reverse order, so the client goes before the server it is connected
  // to.
  ModbusServer server_;
  std::unique_ptr<ModbusClient> client_;
};

TEST_F(ServerTest, RegistersHoldTheLatestRecordItsNumberTimeAndTheSensor) {
  server_.OnLoopState(RecordLoop::Run, LoopState::Started);
  server_.OnRecord(TestRecord());
  const std::vector<std::uint16_t> r = Inputs();
  EXPECT_EQ(r[map::STATUS],
            map::STATUS_LINE_UP | map::STATUS_LOOP_RUNNING | map::STATUS_SENSOR_IDENTIFIED);
  // 0x12345 and 1798000123 s, high word first.
  EXPECT_EQ(r[map::RECORD_SEQUENCE], 0x0001);
  EXPECT_EQ(r[map::RECORD_SEQUENCE + 1], 0x2345);
  // The high word is widened to 32 bits before the shift; a 16-bit operand would become a signed
  // int, too narrow for this value once shifted.
  EXPECT_EQ((std::uint32_t{r[map::RECORD_SECONDS]} << 16) | r[map::RECORD_SECONDS + 1],
            1'798'000'123U);
  EXPECT_EQ(r[map::RECORD_MILLISECONDS], 456);
  // From the level up to, but not including, the current set: 11 single values, 5 results and 8
  // positions make 24 registers. Comparing them as one block also pins their order.
  const std::vector<std::uint16_t> fields(r.begin() + map::LEVEL, r.begin() + map::CURRENT_SET);
  const std::vector<std::uint16_t> expected = {101, 4,      325,  880,    512, 77,     2,  0xFFF4,
                                               2,   640,    1500, 0xFFFF, 2,   0xFFFD, 4,  0xFFFB,
                                               10,  0xFFEC, 30,   0xFFD8, 50,  0xFFC4, 70, 0x8000};
  EXPECT_EQ(fields, expected);
  // "VELMAR-PX2", two characters a register, the first in the high byte.
  EXPECT_EQ(r[map::SENSOR_FAMILY], ('V' << 8) | 'E');
  // Register 3 holds characters 6 and 7 of the name, counted from 0.
  EXPECT_EQ(r[map::SENSOR_FAMILY + 3], ('-' << 8) | 'P');
  EXPECT_EQ(r[map::SENSOR_FAMILY + 4], ('X' << 8) | '2');
  // The name ends in register 4; the registers left over are zero, not filled with spaces.
  EXPECT_EQ(r[map::SENSOR_FAMILY + 5], 0);
  EXPECT_EQ(r[map::SENSOR_FAMILY + 7], 0);
  EXPECT_EQ(r[map::SENSOR_FIRMWARE], 412);
  EXPECT_EQ(r[map::SENSOR_SERIAL], 54321);
  EXPECT_EQ(r[map::SENSOR_HARDWARE_TYPE], 3);

  const auto bits = client_->DiscreteInputs(0, map::DISCRETE_INPUTS);
  ASSERT_TRUE(bits) << client_->error();
  // Output state 2 is binary 10, so the first bit is 0 and the second 1. The third is the lowest
  // bit of the record's number, which lets a client notice a new record.
  EXPECT_EQ(*bits, (std::vector<std::uint8_t>{0, 1, 1}));  // OUT2 only; an odd record
  RecordEvent next = TestRecord();
  // State 3 sets both output bits, and the number 0x12346 is even, so the last bit drops to 0.
  next.record.outState = 3;
  ++next.sequence;
  server_.OnRecord(next);
  EXPECT_EQ(*client_->DiscreteInputs(0, map::DISCRETE_INPUTS),
            (std::vector<std::uint8_t>{1, 1, 0}));
}

// Follows the status through a fault, a good record, a lost line and a stopped loop. Each step
// builds on the state before it, so their order matters.
TEST_F(ServerTest, StatusCountsFaultsAndTellsTheLoopAndTheLine) {
  server_.OnLoopState(RecordLoop::Run, LoopState::Started);
  LoopFault fault;
  fault.faultsInARow = 1;
  server_.OnFault(fault);
  fault.faultsInARow = 2;
  server_.OnFault(fault);
  std::vector<std::uint16_t> r = Inputs();
  EXPECT_EQ(r[map::STATUS] & map::STATUS_LAST_REQUEST_FAILED, map::STATUS_LAST_REQUEST_FAILED);
  // The total grows by one per call: events carrying 1 and 2 give 2, not 3. The run of faults is
  // taken from the latest event instead.
  EXPECT_EQ(r[map::FAULTS_COUNTED + 1], 2);
  EXPECT_EQ(r[map::FAULTS_IN_A_ROW], 2);

  server_.OnRecord(TestRecord());
  r = Inputs();
  EXPECT_EQ(r[map::STATUS] & map::STATUS_LAST_REQUEST_FAILED, 0);
  EXPECT_EQ(r[map::FAULTS_COUNTED + 1], 2) << "faults stay counted";
  EXPECT_EQ(r[map::FAULTS_IN_A_ROW], 0);

  // A lost line clears the whole status, the identified sensor included; the next start brings
  // that bit back, and a stop then takes away only the running bit.
  server_.OnLoopState(RecordLoop::Run, LoopState::LineLost);
  EXPECT_EQ(Inputs()[map::STATUS], 0);
  server_.OnLoopState(RecordLoop::Run, LoopState::Started);
  server_.OnLoopState(RecordLoop::Run, LoopState::Stopped);
  EXPECT_EQ(Inputs()[map::STATUS], map::STATUS_LINE_UP | map::STATUS_SENSOR_IDENTIFIED);
}

// The test plays both sides of the mailbox: the client writes a command, and the test takes it and
// reports its end as the loop would. A new sequence number is what hands a command over.
TEST_F(ServerTest, MailboxHandsOverEachCommandOnceAndTellsHowItEnded) {
  EXPECT_FALSE(server_.TakeCommand()) << "nothing before a write";
  // One write fills four registers in order: kind 1 (teach), argument 3, set 1 and sequence 7.
  ASSERT_TRUE(client_->WriteRegisters(map::COMMAND, {1, 3, 1, 7})) << client_->error();
  const auto taken = server_.TakeCommand();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->kind, LoopCommandKind::Teach);
  EXPECT_EQ(taken->argument, 3);
  EXPECT_EQ(taken->set, 1);
  EXPECT_EQ(taken->sequence, 7);
  EXPECT_FALSE(server_.TakeCommand()) << "taken once";
  EXPECT_EQ(*client_->HoldingRegisters(map::FINISHED_SEQUENCE, 2),
            (std::vector<std::uint16_t>{0, 0}))
      << "not finished yet";

  // The same number again is the same command: not handed over twice.
  ASSERT_TRUE(client_->WriteRegisters(map::COMMAND_SEQUENCE, {7}));
  EXPECT_FALSE(server_.TakeCommand());
  // Taking a command leaves the finished registers alone; this call fills them with the command's
  // sequence, 7, and 1 for done. A client can thus match the result to its own number.
  server_.CommandFinished(*taken, LoopCommandResult::Done);
  EXPECT_EQ(*client_->HoldingRegisters(map::FINISHED_SEQUENCE, 2),
            (std::vector<std::uint16_t>{7, 1}));

  // Arguments first, the number alone after them.
  ASSERT_TRUE(client_->WriteRegisters(map::COMMAND, {3, 1, 0}));
  EXPECT_FALSE(server_.TakeCommand()) << "no new number yet";
  ASSERT_TRUE(client_->WriteRegisters(map::COMMAND_SEQUENCE, {8}));
  const auto select = server_.TakeCommand();
  ASSERT_TRUE(select);
  EXPECT_EQ(select->kind, LoopCommandKind::SelectSet);
  server_.CommandFinished(*select, LoopCommandResult::Done);
  // Finishing the selection with success moves its argument, 1, into the current set's input
  // register.
  EXPECT_EQ(Inputs()[map::CURRENT_SET], 1);
  // The block reads back as the four registers a client writes, then the finished sequence and the
  // result, which it may only read.
  EXPECT_EQ(*client_->HoldingRegisters(0, map::HOLDING_REGISTERS),
            (std::vector<std::uint16_t>{3, 1, 0, 8, 8, 1}));
}

// Each bad request gets its exception, or its connection closed; the client
// beside it is served throughout.
TEST_F(ServerTest, BadRequestsGetTheirExceptionOrAreClosed) {
  struct Case {
    const char* what;
    // The whole request with its seven header bytes. Adu builds these for a well-formed header;
    // the cases with a broken header spell them out.
    std::vector<std::uint8_t> bytes;
    int exception;  // 0: the connection is closed
  };
  // Each case breaks one rule. The four-register write from address 2 covers 2 to 5 and so runs
  // into the finished sequence at 4. The 16-bit length 0x012C is 300. The half request announces 6
  // bytes after the length field but sends only 3.
  const std::vector<Case> cases = {
      {"an unknown function", Adu(1, {0x41, 0, 0}), 0x01},
      {"input registers past the last", Adu(1, {0x04, 0, map::INPUT_REGISTERS, 0, 1}), 0x02},
      {"a read reaching past the last", Adu(1, {0x04, 0, 50, 0, 2}), 0x02},
      {"no registers at all", Adu(1, {0x04, 0, 0, 0, 0}), 0x03},
      {"more registers than a reply holds", Adu(1, {0x04, 0, 0, 0, 126}), 0x03},
      {"coils, of which there are none", Adu(1, {0x01, 0, 0, 0, 1}), 0x02},
      {"a write to the finished sequence", Adu(1, {0x06, 0, 4, 0, 9}), 0x02},
      {"a write reaching the result", Adu(1, {0x10, 0, 2, 0, 4, 8, 0, 1, 0, 2, 0, 3, 0, 4}), 0x02},
      {"a write past the mailbox", Adu(1, {0x06, 0, 6, 0, 1}), 0x02},
      {"a byte count that is not the data's", Adu(1, {0x10, 0, 0, 0, 2, 4, 0, 1, 0}), 0x03},
      {"a read cut short", Adu(1, {0x04, 0, 0, 0}), 0x03},
      {"another unit", Adu(7, {0x04, 0, 0, 0, 1}), 0x0B},
      {"device identification code 5", Adu(1, {0x2B, 0x0E, 5, 0}), 0x03},
      {"an object the server does not have", Adu(1, {0x2B, 0x0E, 4, 0x03}), 0x02},
      {"another MEI type", Adu(1, {0x2B, 0x0D, 1, 0}), 0x01},
      {"protocol 1", {0, 1, 0, 1, 0, 6, 1, 4, 0, 0, 0, 1}, 0},
      {"a length of 0", {0, 1, 0, 0, 0, 0, 1}, 0},
      {"a length past any request", {0, 1, 0, 0, 0x01, 0x2C, 1}, 0},
      {"half a request", {0, 1, 0, 0, 0, 6, 1, 4, 0}, 0},
  };
  // Gives the hit vector the value 4, which the good requests below expect.
  server_.OnRecord(TestRecord());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new connection per case, since some cases end with theirs closed.
    RawConnection raw("127.0.0.1", server_.port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.Send(c.bytes));
    if (c.exception == 0) {
      EXPECT_TRUE(raw.ClosedByServer());
    } else {
      const auto reply = raw.Reply();
      ASSERT_TRUE(reply);
      // Seven header bytes, the function code with its top bit set, and the exception code.
      ASSERT_EQ(reply->size(), 9U);
      EXPECT_EQ((*reply)[0], c.bytes[0]) << "the transaction identifier echoed";
      EXPECT_EQ((*reply)[1], c.bytes[1]);
      EXPECT_EQ((*reply)[6], c.bytes[6]) << "the unit echoed";
      EXPECT_EQ((*reply)[7], c.bytes[7] | 0x80);
      EXPECT_EQ((*reply)[8], c.exception);
      // The connection stays: a good request after it is answered.
      ASSERT_TRUE(raw.Send(Adu(c.bytes[6], {0x04, 0, map::HIT_VECTOR, 0, 1})));
      const auto good = raw.Reply();
      ASSERT_TRUE(good);
      // Unit 7 is refused again, so only its having a reply is checked. For unit 1 the length 5
      // covers the unit, function, byte count and two data bytes.
      if (c.bytes[6] == 1) {
        EXPECT_EQ(*good, (std::vector<std::uint8_t>{0x12, 0x34, 0, 0, 0, 5, 1, 4, 2, 0, 4}));
      }
    }
    const auto beside = client_->InputRegisters(map::HIT_VECTOR, 1);
    ASSERT_TRUE(beside) << client_->error();
    EXPECT_EQ((*beside)[0], 4);
  }
  // The refused write from address 2 carried 2 for the sequence register at 3. Had it been applied
  // in part, a command would be waiting here.
  EXPECT_FALSE(server_.TakeCommand()) << "no refused write handed a command over";
}

// libmodbus's client does not know the length of these replies: a plain
// connection reads them by the length their header gives.
TEST_F(ServerTest, DeviceIdentificationNamesTheProgramAndTheSensor) {
  RawConnection raw("127.0.0.1", server_.port());
  // Sends one request and drops the seven header bytes of the reply, so the indexes below count
  // from the function code. A missing reply stays empty for the caller to check.
  const auto ask = [&raw](const std::vector<std::uint8_t>& pdu) {
    EXPECT_TRUE(raw.Send(Adu(1, pdu)));
    std::optional<std::vector<std::uint8_t>> reply = raw.Reply();
    if (reply) reply->erase(reply->begin(), reply->begin() + 7);
    return reply;
  };
  const auto basic = ask({0x2B, 0x0E, 1, 0});
  ASSERT_TRUE(basic);
  // The last three bytes say that nothing follows, that there is no next object, and that three
  // objects are in this reply. Each then comes as its id, length and text.
  std::vector<std::uint8_t> expected = {0x2B, 0x0E, 1, 0x83, 0, 0, 3};
  for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
           {0, "VELMAR-Vudad"}, {1, "velmar-vudad-cli"}, {2, "9.8.7"}}) {
    expected.push_back(static_cast<std::uint8_t>(id));
    expected.push_back(static_cast<std::uint8_t>(text.size()));
    expected.insert(expected.end(), text.begin(), text.end());
  }
  EXPECT_EQ(*basic, expected);

  // Code 4 asks for a single object by its id, here the serial number as decimal text.
  const auto serial = ask({0x2B, 0x0E, 4, 0x80});
  ASSERT_TRUE(serial);
  EXPECT_EQ(*serial, (std::vector<std::uint8_t>{0x2B, 0x0E, 4, 0x83, 0, 0, 1, 0x80, 5, '5', '4',
                                                '3', '2', '1'}));
  const auto extended = ask({0x2B, 0x0E, 3, 0});
  ASSERT_TRUE(extended);
  EXPECT_EQ((*extended)[6], 9) << "every object, basic to extended";
  const auto regular = ask({0x2B, 0x0E, 2, 0x05});
  ASSERT_TRUE(regular);
  // Guards the two indexes below.
  ASSERT_GE(regular->size(), 9U);
  EXPECT_EQ((*regular)[6], 2) << "from the model name to the end of the regular ones";
  EXPECT_EQ((*regular)[7], 0x05);
}

// Calls the answering function directly with made-up objects, so no server is needed. Each takes
// 102 bytes with its id and length: two after the 7 leading bytes make 211, while a third would
// make 313 and pass the limit of 253. The reply therefore stops after 0x81 and names 0x82 as the
// next.
TEST(DeviceIdentification, AReplyTooLongForOnePduSaysWhereTheNextBegins) {
  std::vector<DeviceObject> objects;
  for (std::uint8_t id = 0x80; id < 0x84; ++id) objects.push_back({id, std::string(100, 'x')});
  const DeviceIdAnswer first = AnswerDeviceIdentification({{0x2B, 0x0E, 3, 0x80}}, objects);
  ASSERT_EQ(first.exception, 0);
  EXPECT_LE(first.pdu.size(), 253U);
  EXPECT_EQ(first.pdu[4], 0xFF) << "more follows";
  EXPECT_EQ(first.pdu[5], 0x82);
  EXPECT_EQ(first.pdu[6], 2);
  const DeviceIdAnswer rest = AnswerDeviceIdentification({{0x2B, 0x0E, 3, 0x82}}, objects);
  EXPECT_EQ(rest.pdu[4], 0);
  EXPECT_EQ(rest.pdu[6], 2);
  // A request without its object id is refused, not read as starting from 0.
  EXPECT_EQ(AnswerDeviceIdentification({{0x2B, 0x0E, 3}}, objects).exception, 0x03);
}

TEST_F(ServerTest, ManyClientsAtOnceAndThoseBeyondTheLimitClosed) {
  server_.OnRecord(TestRecord());
  std::vector<std::unique_ptr<ModbusClient>> clients;
  // Starts at 1 because the fixture's client already holds one of the 20 places.
  for (int i = 1; i < 20; ++i) {
    clients.push_back(std::make_unique<ModbusClient>("127.0.0.1", server_.port()));
    ASSERT_TRUE(clients.back()->connected());
  }
  for (auto& c : clients) {
    const auto r = c->InputRegisters(map::FREQ, 1);
    ASSERT_TRUE(r) << c->error();
    EXPECT_EQ((*r)[0], 325);
  }
  RawConnection beyond("127.0.0.1", server_.port());
  ASSERT_TRUE(beyond.connected()) << "the connection is taken, then closed";
  EXPECT_TRUE(beyond.ClosedByServer());
  // Destroying the client closes its connection; the server learns of this on its own time, hence
  // the retries.
  clients.pop_back();
  // Its place is free again once the server has seen the client go.
  for (int tries = 0;; ++tries) {
    ModbusClient again("127.0.0.1", server_.port());
    // Connecting proves nothing, as a client beyond the limit is connected too before it is
    // closed. Only an answered read shows that it got a place.
    if (again.InputRegisters(map::FREQ, 1)) break;
    // At 50 ms a try, the pauses add up to about 5 seconds before the test gives up.
    ASSERT_LT(tries, 100) << again.error();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace
