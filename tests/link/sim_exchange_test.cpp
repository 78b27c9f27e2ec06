// The exchange against the simulated sensor, over TCP and over its
// pseudo-terminal, with faults scripted through its control channel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_observer.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "link_peers.h"
#include "support/sim_process.h"

namespace {

constexpr int kSimPort = 9;

// Two upper-case digits a byte, high half first, so 0x5A gives "5A". The simulator's "get ram"
// answer is compared with this text as it is.
std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

class SimExchangeTest : public ::testing::TestWithParam<PeerLine> {
 protected:
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(); }
  static void TearDownTestSuite() { sim_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(sim_->started()) << sim_->error();
    ASSERT_EQ(sim_->command("fault clear"), "OK");
    szStatus = "";
    if (GetParam() == PeerLine::Tcp) {
      comtype = COMTYPE_TCP;
      ASSERT_EQ(ConnectToTCPServer(&tcp_hconversation, sim_->tcpPort(), "127.0.0.1", CC_ClientTCP,
                                   nullptr, 2 * TCP_TIMEOUT),
                0);
      tcp_con = 1;
    } else {
      mapFile_ = std::filesystem::temp_directory_path() /
                 ("link-sim-ports-" + std::to_string(::getpid()) + ".conf");
      std::ofstream(mapFile_) << kSimPort << " = " << sim_->ptyPath() << "\n";
      SetSerialPortMapFile(mapFile_.string());
      comtype = COMTYPE_RS232;
      rs232port = kSimPort;
      ASSERT_EQ(OpenComConfig(kSimPort, "", 115200, PARITY_NONE, 8, 1, 4096, 4096), 0)
          << ComOpenFailureText(kSimPort);
      SetComTime(kSimPort, TIMEOUT);
      rs232_con = 1;
    }
  }

  void TearDown() override {
    // Both transports are cleaned up whichever was used: a zero handle is skipped, and the result
    // of closing a port that is not open is ignored. After a hang-up the handle is already zero.
    if (tcp_hconversation != 0) DisconnectFromTCPServer(tcp_hconversation);
    tcp_hconversation = 0;
    tcp_con = 0;
    CloseCom(kSimPort);
    rs232_con = 0;
    comtype = COMTYPE_RS232;
    if (!mapFile_.empty()) {
      SetSerialPortMapFile("");
      std::filesystem::remove(mapFile_);
    }
  }

  static int Exchange(std::uint8_t order, std::uint16_t argument, const Bytes& data = {}) {
    // The frame is built in the shared write buffer and the exchange is told its full size, so a
    // set of 44 bytes goes out as 52.
    FillTxBuf(order, argument, data.empty() ? nullptr : data.data(),
              static_cast<std::uint16_t>(data.size()));
    return DataExchange(static_cast<std::uint16_t>(8 + data.size()));
  }

  static std::unique_ptr<SimProcess> sim_;
  // Stays empty over TCP, which tells TearDown that there is no file to remove.
  std::filesystem::path mapFile_;
};

std::unique_ptr<SimProcess> SimExchangeTest::sim_;

INSTANTIATE_TEST_SUITE_P(Link, SimExchangeTest, ::testing::Values(PeerLine::Tcp, PeerLine::Serial),
                         [](const auto& info) {
                           return info.param == PeerLine::Tcp ? "Tcp" : "Serial";
                         });

TEST_P(SimExchangeTest, IdentifiesAndMovesAParameterSet) {
  ASSERT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
  const std::string identity = sim_->command("get identity");
  // After an exchange head describes the reply; the argument of the echo reply is the sensor's
  // serial number.
  EXPECT_NE(identity.find("serial=" + std::to_string(head.argument)), std::string::npos)
      << identity;

  ASSERT_EQ(Exchange(ORD_HARDWARE, 0), 1) << szStatus.str();
  EXPECT_EQ(head.order, ORD_HARDWARE);
  EXPECT_EQ(head.length, 28);

  const Bytes set = Pattern(44, 21);
  ASSERT_EQ(Exchange(ORD_SEND_RAM, 1, set), 1) << szStatus.str();
  // The set is checked in the simulator itself before it is read back, so a mistake made alike in
  // sending and receiving cannot cancel out.
  EXPECT_EQ(sim_->command("get ram 1"), "OK " + Hex(set.data(), set.size()));
  ASSERT_EQ(Exchange(ORD_GET_RAM, 1), 1) << szStatus.str();
  EXPECT_EQ(head.length, 44);
  // Reply data starts at byte 8 of the read buffer, behind the header.
  EXPECT_EQ(Hex(szReadBuf.data() + 8, 44), Hex(set.data(), set.size()));

  // no
  ASSERT_EQ(Exchange(ORD_HWDUMP, ORD_HWDUMP_RELEASE), 1) << szStatus.str();
  EXPECT_EQ(head.length, 512);
}

TEST_P(SimExchangeTest, Faults) {
  const struct {
    const char* fault;
    int result;
    std::string_view text;  // "" : szStatus stays as it was
  } cases[] = {
      {"chunks 3,20 pause 30", 1, ""},
      {"bytewise pause 1", 1, ""},
      {"corrupt-header", -1, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!"},
      {"corrupt-data", -1, "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!"},
      {"error 1", -1, "INVALIDE ORDER NUMBER!"},
      {"error 2", -1, "COMM ERROR! YOU MAY REDUCE BAUDRATE!"},
      {"error 7", -1, ""},
      {"length 2041", -1, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!"},
      {"drop", -1, "TIMEOUT!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(sim_->command(std::string("fault ") + c.fault).substr(0, 2), "OK");
    // A known text goes in first, so a case with empty text proves that the exchange left szStatus
    // alone, as with error code 7.
    szStatus = "before";
    EXPECT_EQ(Exchange(ORD_RAW, 0), c.result);
    EXPECT_EQ(szStatus, c.text.empty() ? std::string_view("before") : c.text);
    if (c.result == 1) {
      EXPECT_EQ(head.length, 90);
    }
  }
  // The line is still good afterwards.
  EXPECT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
}

// A damaged reply is still on its way when its header has been judged (sent
// byte by byte, as at the wire's speed): the rest of it goes with its own
// failed request, and the next request gets its own reply.
TEST_P(SimExchangeTest, ADamagedReplyArrivingSlowlyCostsOnlyItsOwnRequest) {
  for (const std::string damage : {"corrupt-header", "garbage 5"}) {
    SCOPED_TRACE(damage);
    ASSERT_EQ(sim_->command("fault " + damage + " order 8 count 1").substr(0, 2), "OK");
    ASSERT_EQ(sim_->command("fault bytewise pause 2 order 8 count 1").substr(0, 2), "OK");
    EXPECT_EQ(Exchange(ORD_RAW, 0), -1);
    EXPECT_EQ(szStatus, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
    EXPECT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
    EXPECT_EQ(head.length, 90);
  }
}

TEST_P(SimExchangeTest, UnknownOrderIsRefusedBySensor) {
  // The order number 12 gets the same refusal text as the scripted "error 1".
  EXPECT_EQ(Exchange(12, 0), -1);
  EXPECT_EQ(szStatus, "INVALIDE ORDER NUMBER!");
}

// What the frame observer saw, bytes copied.
struct SeenFrame {
  FrameEvent event;
  Bytes bytes;
};
std::vector<SeenFrame> seen;

void Keep(const FrameEvent& e) {
  // The bytes are copied and the event's own field is emptied, so what a test reads later does not
  // depend on the exchange's buffers.
  seen.push_back({e, Bytes(e.bytes.begin(), e.bytes.end())});
  seen.back().event.bytes = {};
}

// Each exchange shows as its request and its reply: the request's bytes as
// sent, the reply's as they came, with the checks made and how it ended.
TEST_P(SimExchangeTest, FrameObserverSeesEachExchange) {
  using enum FrameOutcome;
  using enum FrameCheck;
  const struct {
    const char* fault;  // nullptr: none
    FrameOutcome outcome;
    FrameCheck header;
    FrameCheck data;
    std::size_t replyBytes;
  } cases[] = {
      {nullptr, Answered, Good, Good, 8 + 90},
      {"error 3", ErrorReply, Good, NotMade, 8},
      {"corrupt-header", BadHeader, Bad, NotMade, 8 + 90},
      {"corrupt-data", BadData, Good, Bad, 8 + 90},
      {"drop", Timeout, NotMade, NotMade, 0},
  };
  SetFrameObserver(Keep);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault != nullptr ? c.fault : "no fault");
    if (c.fault != nullptr) {
      ASSERT_EQ(sim_->command(std::string("fault ") + c.fault).substr(0, 2), "OK");
    }
    seen.clear();
    Exchange(ORD_RAW, 0);
    ASSERT_EQ(seen.size(), 2u);
    const SeenFrame& request = seen[0];
    const SeenFrame& reply = seen[1];
    EXPECT_EQ(request.event.direction, FrameDirection::Sent);
    EXPECT_EQ(request.event.outcome, Sent);
    EXPECT_EQ(Hex(request.bytes.data(), request.bytes.size()), "550800000000AA76");

    EXPECT_EQ(reply.event.direction, FrameDirection::Received);
    EXPECT_EQ(reply.event.outcome, c.outcome);
    EXPECT_EQ(reply.event.headerCheck, c.header);
    EXPECT_EQ(reply.event.dataCheck, c.data);
    if (c.header == Bad) {
      // Over TCP the rest of the frame may already be stored; the serial
      // line reads the header alone.
      EXPECT_GE(reply.bytes.size(), 8u);
      EXPECT_LE(reply.bytes.size(), c.replyBytes);
    } else {
      ASSERT_EQ(reply.bytes.size(), c.replyBytes);
    }
    if (c.header == Good) {
      EXPECT_EQ(reply.bytes[1], c.outcome == ErrorReply ? 0 : ORD_RAW);
      EXPECT_EQ(Hex(reply.bytes.data(), 8), Hex(szReadBuf.data(), 8));
    }
    if (c.outcome == ErrorReply) {
      EXPECT_EQ(reply.bytes[2] | reply.bytes[3] << 8, 3);
    }
    // The round trip runs from the request's sending to this frame.
    EXPECT_GE(request.event.time, 0);
    EXPECT_EQ(reply.event.roundTrip, reply.event.time - request.event.time);
    EXPECT_GE(reply.event.roundTrip, 0);
    if (c.outcome == Timeout) {
      EXPECT_GE(reply.event.roundTrip, 1'500'000'000);
    }
  }

  // The reply to the request the wait gave up on comes in front of the next
  // one's: the observer sees it passed over, then the reply asked for.
  // Late by half the next wait: after the next request went, well before its wait ends.
  const int lateMs = GetParam() == PeerLine::Tcp ? 3000 : 2250;
  ASSERT_EQ(
      sim_->command("fault delay " + std::to_string(lateMs) + " order 8 count 1").substr(0, 2),
      "OK");
  Exchange(ORD_RAW, 0);
  seen.clear();
  EXPECT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].event.outcome, Late);
  EXPECT_EQ(seen[1].bytes.size(), 8u + 90);
  EXPECT_EQ(seen[1].bytes[1], ORD_RAW);
  EXPECT_EQ(seen[2].event.outcome, Answered);
  EXPECT_EQ(seen[2].bytes.size(), 8u);
  EXPECT_EQ(seen[2].bytes[1], ORD_ECHO);

  // Nobody watching: nobody told.
  SetFrameObserver(nullptr);
  seen.clear();
  EXPECT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
  EXPECT_TRUE(seen.empty());
}

class SimHangUpTest : public SimExchangeTest {};
INSTANTIATE_TEST_SUITE_P(Link, SimHangUpTest, ::testing::Values(PeerLine::Tcp),
                         [](const auto&) { return "Tcp"; });

TEST_P(SimHangUpTest, ServerHangsUpDuringAnExchange) {
  ASSERT_EQ(sim_->command("fault close").substr(0, 2), "OK");
  EXPECT_EQ(Exchange(ORD_ECHO, 0), -1);
  EXPECT_EQ(szStatus, "SERVER HAS CLOSED CONNECTION!");
  EXPECT_EQ(LastExchangeFailure(), LineFailure::NoLine);
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(tcp_hconversation, 0U);
}

}  // namespace
