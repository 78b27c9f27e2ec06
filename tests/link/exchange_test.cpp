// The exchange against in-test sensors over TCP and over a pseudo-terminal.

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_observer.h"
#include "link/rs232.h"
#include "link_peers.h"
#include "ui/events.h"
#include "ui/utility.h"

namespace {

// Stands in the status line before an exchange; finding it afterwards proves that the exchange
// wrote no message.
constexpr std::string_view kOldText = "old status text";

class ExchangeTest : public ::testing::TestWithParam<PeerLine> {
 protected:
  void SetUp() override {
    peer_ = Peer::Make(GetParam());
    ASSERT_TRUE(peer_->Attach());
    szStatus = kOldText;
    exit_flag = 0;
  }
  void TearDown() override {
    peer_->Detach();
    exit_flag = 0;
  }

  bool serial() const { return GetParam() == PeerLine::Serial; }
  double waitLimit() const { return serial() ? 1.5 : 2.0; }

  // Goes the program's own way: FillTxBuf builds header and data in szWriteBuf and sets head, then
  // DataExchange sends that many bytes and waits for the reply. The result is 1 for a good reply
  // and -1 otherwise.
  int Exchange(std::uint8_t order, std::uint16_t argument, const Bytes& data = {}) {
    FillTxBuf(order, argument, data.empty() ? nullptr : data.data(),
              static_cast<std::uint16_t>(data.size()));
    return DataExchange(static_cast<std::uint16_t>(8 + data.size()));
  }

  // Copies the n data bytes that follow the 8 header bytes; n may be at most 2040, or the range
  // would run past the buffer.
  Bytes ReadData(std::size_t n) const {
    return Bytes(szReadBuf.begin() + 8, szReadBuf.begin() + 8 + static_cast<long>(n));
  }

  std::unique_ptr<Peer> peer_;
};

INSTANTIATE_TEST_SUITE_P(Link, ExchangeTest, ::testing::Values(PeerLine::Tcp, PeerLine::Serial),
                         [](const auto& info) {
                           return info.param == PeerLine::Tcp ? "Tcp" : "Serial";
                         });

TEST_P(ExchangeTest, GoodReplyInOnePieceInThreeAndByteByByte) {
  const struct {
    const char* name;
    // Sizes of the pieces the 52-byte reply (8 header, 44 data) is cut into. With 3 and 20, the
    // first cut falls inside the header and the second inside the data, so both reads must collect
    // their bytes over several arrivals.
    std::vector<std::size_t> pieces;
    int gapMs;
  } cases[] = {{"whole", {}, 0},
               {"3, 20, rest", {3, 20}, 40},
               {"bytewise", std::vector<std::size_t>(52, 1), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = Pattern(44, 9);
    const Bytes reply = Frame(ORD_GET_RAM, 0x0102, data);
    peer_->Answer({reply, c.pieces, 0, c.gapMs});
    ASSERT_EQ(Exchange(ORD_GET_RAM, 1), 1);
    EXPECT_EQ(head.order, ORD_GET_RAM);
    EXPECT_EQ(head.argument, 0x0102);
    EXPECT_EQ(head.length, 44);
    EXPECT_EQ(head.dataCheck, reply[6]);
    EXPECT_EQ(head.start, 0x55);  // start and header check stay the request's
    EXPECT_EQ(head.headerCheck, szWriteBuf[7]);
    EXPECT_EQ(ReadData(44), data);
    // Nothing may stand behind the 52 bytes of the reply, so a later reader cannot mistake old
    // bytes for data.
    EXPECT_TRUE(
        std::all_of(szReadBuf.begin() + 52, szReadBuf.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(szStatus, kOldText);
  }
  ASSERT_EQ(peer_->requests().size(), 3U);
  EXPECT_EQ(peer_->requests().back(), Bytes(szWriteBuf.begin(), szWriteBuf.begin() + 8));
}

TEST_P(ExchangeTest, RequestWithDataIsSentWhole) {
  const Bytes table = Pattern(496, 1);
  peer_->Answer({Frame(ORD_SEND_EE, 2)});
  ASSERT_EQ(Exchange(ORD_SEND_EE, 2, table), 1);
  ASSERT_EQ(peer_->requests().size(), 1U);
  // The peer must see header and data as one request of 504 bytes, just as they stand in the write
  // buffer.
  EXPECT_EQ(peer_->requests()[0], Bytes(szWriteBuf.begin(), szWriteBuf.begin() + 8 + 496));
}

TEST_P(ExchangeTest, HeaderOnlyReplyIgnoresItsDataCheckByte) {
  Bytes reply = Frame(ORD_ECHO, 4711);
  reply[6] = 0x00;  // not 170: must not matter without data
  // The header check covers byte 6 too, so it is computed again; otherwise the reply would be
  // refused for its header and the test would show nothing about the data check.
  reply[7] = ReferenceCrc8(reply, 0, 7);
  peer_->Answer({reply});
  EXPECT_EQ(Exchange(ORD_ECHO, 0), 1);
  EXPECT_EQ(head.argument, 4711);
  EXPECT_EQ(head.length, 0);
}

TEST_P(ExchangeTest, ReplyOrderReplacesTheRequestOrder) {
  peer_->Answer({Frame(ORD_GET_EE, 0, Pattern(44))});
  // The reply carries another order than the request and is still accepted, because no earlier
  // request is waiting for an answer.
  ASSERT_EQ(Exchange(ORD_GET_RAM, 0), 1);
  EXPECT_EQ(head.order, ORD_GET_EE);
  // Callers build a follow-up request from head.order, so it goes out with the order of the reply,
  // not the one first asked for.
  FillTxBuf(head.order, 2, nullptr, 0);
  EXPECT_EQ(szWriteBuf[1], ORD_GET_EE);
}

// A request the wait ran out on is still answered, late, in front of the
// reply to the next request: that one is passed over by its order. Without
// an unanswered request, or with the order asked, a reply is taken as it is.
TEST_P(ExchangeTest, ALateReplyIsPassedOverForTheOneAsked) {
  const Bytes record = Pattern(90, 5), video = Pattern(512, 6);
  const struct {
    const char* name;
    bool firstUnanswered;
    std::uint8_t lateOrder;  // order of the reply that comes first
    std::uint8_t expectOrder;
    std::size_t expectLength;
  } cases[] = {
      {"late record before the video signal", true, ORD_RAW, ORD_DATA, 512},
      {"no request unanswered: taken", false, ORD_RAW, ORD_RAW, 90},
      {"the order asked: taken", true, ORD_DATA, ORD_DATA, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.firstUnanswered) {
      // This costs one full wait limit and leaves the exchange knowing that a reply may still be
      // on its way.
      ASSERT_EQ(Exchange(ORD_RAW, 0), -1);  // no reply scripted: the wait runs out
    } else {
      peer_->Answer({Frame(ORD_ECHO, 0)});
      ASSERT_EQ(Exchange(ORD_ECHO, 0), 1);
    }
    Bytes replies = Frame(c.lateOrder, 0, record);
    const Bytes awaited = Frame(ORD_DATA, 0, video);
    replies.insert(replies.end(), awaited.begin(), awaited.end());
    // The cut after 98 bytes separates the two replies, so the late one arrives complete and
    // alone, and the exchange must go on waiting for the second.
    peer_->Answer({replies, {8 + record.size()}, 50, 30});
    szStatus = kOldText;
    ASSERT_EQ(Exchange(ORD_DATA, 0), 1) << szStatus.str();
    EXPECT_EQ(head.order, c.expectOrder);
    EXPECT_EQ(head.length, c.expectLength);
    // The length tells which reply was taken, as the record has 90 bytes and the video signal 512.
    EXPECT_EQ(ReadData(c.expectLength), c.expectLength == 90 ? record : video);
    EXPECT_EQ(szStatus, kOldText);
    // The in-test sensor sends the rest; the next request throws it away.
    for (const double t0 = Timer(); Timer() - t0 < 0.2;) WaitForSystemEvents(0.05);
  }
  // A GET pair after a late reply builds its second request from the right order.
  ASSERT_EQ(Exchange(ORD_RAW, 0), -1);
  Bytes replies = Frame(ORD_RAW, 0, record);
  const Bytes set = Frame(ORD_GET_RAM, 0, Pattern(44, 2));
  replies.insert(replies.end(), set.begin(), set.end());
  peer_->Answer({replies, {8 + record.size()}, 50, 30});
  ASSERT_EQ(Exchange(ORD_GET_RAM, 0), 1) << szStatus.str();
  EXPECT_EQ(head.order, ORD_GET_RAM);
  peer_->Answer({Frame(ORD_GET_RAM, 2, Pattern(496, 3))});
  // The second request of the pair takes its order from head. Had the late record been accepted,
  // ORD_RAW would go out here instead.
  ASSERT_EQ(Exchange(head.order, 2), 1) << szStatus.str();
  EXPECT_EQ(peer_->requests().back()[1], ORD_GET_RAM);
}

TEST_P(ExchangeTest, ErrorReplies) {
  const struct {
    std::uint16_t argument;
    std::string_view text;
  } cases[] = {
      {1, "INVALIDE ORDER NUMBER!"}, {2, "COMM ERROR! YOU MAY REDUCE BAUDRATE!"}, {7, kOldText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    szStatus = kOldText;
    // Order 0 marks an error reply and its argument selects the text. Argument 7 has no text, so
    // the exchange fails and the status line stays as it was.
    peer_->Answer({Frame(0, c.argument)});
    EXPECT_EQ(Exchange(ORD_TEACH, 3), -1);
    EXPECT_EQ(szStatus, c.text);
    EXPECT_EQ(head.order, 0);  // an error reply is a valid header: head takes it
    EXPECT_EQ(head.argument, c.argument);
  }
}

TEST_P(ExchangeTest, DamagedRepliesAreRefused) {
  const Bytes good = Frame(ORD_RAW, 0, Pattern(90));
  Bytes badHeader = good;
  // Damages the check byte itself, leaving the seven bytes it covers intact.
  badHeader[7] ^= 0x80;
  Bytes badStart = good;
  badStart[0] = 0xAA;
  // With a matching check again, the start byte is the only thing wrong with this header.
  badStart[7] = ReferenceCrc8(badStart, 0, 7);
  Bytes badData = good;
  // Byte 50 is data byte 42, so the header is accepted and only the data check fails.
  badData[50] ^= 0x01;
  const struct {
    const char* name;
    Bytes reply;
    std::string_view text;
    bool headKeepsRequest;
  } cases[] = {{"header check", badHeader, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!", true},
               {"start byte", badStart, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!", true},
               {"data check", badData, "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer_->Answer({c.reply});
    FillTxBuf(ORD_RAW, 0, nullptr, 0);
    // FillTxBuf has just written the request into head; the copy is what head must still hold
    // after a refused header.
    const FrameHeader request = head;
    const double t0 = Timer();
    EXPECT_EQ(DataExchange(8), -1);
    EXPECT_LT(Timer() - t0, 1.0) << "a complete reply must not wait for the timeout";
    EXPECT_EQ(szStatus, c.text);
    // A header is checked before head takes it over, so a bad one leaves the request in place.
    // Data is checked later, when head already holds the reply's length of 90.
    if (c.headKeepsRequest) {
      EXPECT_EQ(std::memcmp(&head, &request, sizeof head), 0);
    } else {
      EXPECT_EQ(head.length, 90);
    }
  }
}

TEST_P(ExchangeTest, AnnouncedLengthBeyondTheBufferIsRefusedAtOnce) {
  // One byte too many: 8 + 2041 is 2049, while the largest reply that fits has 8 + 2040 bytes.
  Bytes reply = Frame(ORD_DATA, 0, Pattern(2041));
  peer_->Answer({reply});
  FillTxBuf(ORD_DATA, 0, nullptr, 0);
  const FrameHeader request = head;
  const double t0 = Timer();
  EXPECT_EQ(DataExchange(8), -1);
  // Refusal has to come from the header alone; waiting for the data would take at least 1.5 s.
  EXPECT_LT(Timer() - t0, 1.0);
  EXPECT_EQ(szStatus, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
  EXPECT_EQ(std::memcmp(&head, &request, sizeof head), 0);

  // A caller that puts such a length into head itself gets no wait and no read either.
  head.length = 3000;
  szStatus = kOldText;
  EXPECT_EQ(GetDataFrame(3000), -1);
  EXPECT_EQ(szStatus, "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
}

TEST_P(ExchangeTest, LargestReplyFillsTheBuffer) {
  const Bytes data = Pattern(2040, 5);
  peer_->Answer({Frame(ORD_XFLASH_READ, 0, data)});
  ASSERT_EQ(Exchange(ORD_XFLASH_READ, 0x1000, {0xFF, 0x03}), 1);
  EXPECT_EQ(ReadData(2040), data);
}

TEST_P(ExchangeTest, LeftoverBytesDoNotLeadTheNextReply) {
  // The junk begins with the start byte, so if it were kept it would be read as the beginning of
  // the next header.
  const Bytes junk{0x55, 0x01, 0x02, 0x03, 0x04};
  const struct {
    const char* name;
    Bytes reply;
  } cases[] = {{"short reply", Frame(ORD_ECHO, 1)},
               {"reply filling the buffer", Frame(ORD_DATA, 0, Pattern(2040))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes first = c.reply;
    first.insert(first.end(), junk.begin(), junk.end());
    peer_->Answer({first});
    // Asking with the reply's own order byte makes it the expected answer in both cases.
    ASSERT_EQ(Exchange(c.reply[1], 0), 1) << szStatus.str();
    // Lets the junk be fetched from the line before the next request; the next test covers bytes
    // that nobody has fetched.
    ProcessSystemEvents();
    const Bytes data = Pattern(90, 3);
    peer_->Answer({Frame(ORD_RAW, 0, data), {}, 20});
    ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
    EXPECT_EQ(ReadData(90), data);
  }
}

// Bytes that came after a reply and were never fetched (no event processing
// ran since) are thrown away before the next request, on either line.
TEST_P(ExchangeTest, UnfetchedLateBytesDoNotLeadTheNextReply) {
  peer_->Answer({Frame(ORD_ECHO, 1)});
  ASSERT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
  // These bytes look like the beginning of an echo header, and would shift the following reply by
  // four bytes if they stayed.
  peer_->SendNow({0x55, 0x05, 0x01, 0x00});
  Delay(0.1);  // sleeps: nothing fetches the late bytes
  const Bytes data = Pattern(40, 7);
  peer_->Answer({Frame(ORD_RAW, 0, data)});
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_EQ(ReadData(40), data);
}

// What came behind a reply is thrown away before the next request goes, and
// the frame observer hears of it: a trace of the line holds every byte.
std::vector<std::pair<FrameOutcome, Bytes>> observed;
void KeepObserved(const FrameEvent& e) {
  observed.emplace_back(e.outcome, Bytes(e.bytes.begin(), e.bytes.end()));
}

TEST_P(ExchangeTest, BytesThrownAwayBeforeARequestAreToldAsStray) {
  const Bytes reply = Frame(ORD_ECHO, 1);
  const Bytes junk{0x13, 0x55, 0x01, 0x02};
  Bytes first = reply;
  first.insert(first.end(), junk.begin(), junk.end());
  observed.clear();
  SetFrameObserver(KeepObserved);
  peer_->Answer({first});
  ASSERT_EQ(Exchange(ORD_ECHO, 0), 1) << szStatus.str();
  // Every byte of it has come before the next request goes.
  const auto arrived = [&] {
    const int queued = serial() ? std::max(GetInQLen(kPtyPort), 0) : 0;
    return static_cast<std::size_t>(dataSizeRec + queued) >= first.size();
  };
  const double t0 = Timer();
  while (!arrived() && Timer() - t0 < 10.0) ProcessSystemEvents();
  ASSERT_TRUE(arrived());
  peer_->Answer({Frame(ORD_RAW, 0, Pattern(4))});
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  SetFrameObserver(nullptr);
  ASSERT_EQ(observed.size(), 5U);
  EXPECT_EQ(observed[1], std::make_pair(FrameOutcome::Answered, reply));
  EXPECT_EQ(observed[2], std::make_pair(FrameOutcome::Stray, junk));
  EXPECT_EQ(observed[3].first, FrameOutcome::Sent);
  EXPECT_EQ(observed[4].first, FrameOutcome::Answered);
}

// Bytes that came after the exchange ended and wait unfetched in the
// system's buffer (no event processing ran since) are thrown away by the next
// request, or by a recording as it starts, and told first: all of them, also
// when the reply before them filled the buffer and left no room to take them in.
TEST_P(ExchangeTest, UnfetchedBytesThrownAwayAreToldAsStray) {
  const Bytes junk{0x13, 0x55, 0x01, 0x02, 0x7E};
  const struct {
    const char* name;
    Bytes reply;
    bool byRequest;  // else by a recording's start
  } cases[] = {{"after a short reply", Frame(ORD_ECHO, 1), true},
               {"after a reply filling the buffer", Frame(ORD_DATA, 0, Pattern(2040)), true},
               {"at a recording's start", Frame(ORD_ECHO, 1), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer_->Answer({c.reply});
    ASSERT_EQ(Exchange(c.reply[1], 0), 1) << szStatus.str();
    peer_->SendNow(junk);
    // Waits, without running events, until the bytes sit at the program's end.
    const double t0 = Timer();
    while (peer_->Unfetched() < junk.size() && Timer() - t0 < 30.0) std::this_thread::yield();
    ASSERT_EQ(peer_->Unfetched(), junk.size());
    observed.clear();
    SetFrameObserver(KeepObserved);
    int r = 1;
    if (c.byRequest) {
      peer_->Answer({Frame(ORD_RAW, 0, Pattern(4))});
      r = Exchange(ORD_RAW, 0);
    } else {
      DiscardUnsolicitedBytes();
    }
    SetFrameObserver(nullptr);
    ASSERT_EQ(r, 1) << szStatus.str();
    ASSERT_EQ(observed.size(), c.byRequest ? 3U : 1U);
    EXPECT_EQ(observed[0], std::make_pair(FrameOutcome::Stray, junk));
    if (c.byRequest) {
      EXPECT_EQ(observed[1].first, FrameOutcome::Sent);
      EXPECT_EQ(observed[2].first, FrameOutcome::Answered);
    }
    EXPECT_EQ(peer_->Unfetched(), 0U);
  }
}

TEST_P(ExchangeTest, NoReplyTimesOut) {
  const double t0 = Timer();
  EXPECT_EQ(Exchange(ORD_ECHO, 0), -1);
  const double elapsed = Timer() - t0;
  EXPECT_EQ(szStatus, "TIMEOUT!");
  EXPECT_GE(elapsed, waitLimit());
  // The limit may pass only once; a second wait would take at least 3 s on either line.
  EXPECT_LT(elapsed, waitLimit() + 0.8);
}

TEST_P(ExchangeTest, MissingDataTimesOut) {
  const Bytes reply = Frame(ORD_RAW, 0, Pattern(90));
  // The header promises 90 bytes of data but only 30 come, so the wait for the data is the one
  // that runs out.
  peer_->Answer({Bytes(reply.begin(), reply.begin() + 8 + 30)});
  const double t0 = Timer();
  EXPECT_EQ(Exchange(ORD_RAW, 0), -1);
  const double elapsed = Timer() - t0;
  EXPECT_EQ(szStatus, "TIMEOUT!");
  // Header at once, then one data wait; no second wait in a final read.
  EXPECT_GE(elapsed, waitLimit());
  EXPECT_LT(elapsed, waitLimit() + 0.8);
}

// A reply that came while the program could not look (a long callback, a
// process held back by a loaded machine) is taken, even past the limit.
TEST_P(ExchangeTest, AReplyThatCameDuringAStallIsTakenPastTheLimit) {
  const Bytes data = Pattern(30, 3);
  // The timer fires from inside the exchange's own event handling. The callback sends the reply
  // and then sleeps, so when the wait goes on the limit has passed but the bytes are already
  // there; checking the clock before the line would lose them.
  QTimer::singleShot(50, [&] {
    peer_->SendNow(Frame(ORD_RAW, 0, data));
    std::this_thread::sleep_for(std::chrono::duration<double>(waitLimit() + 0.3));
  });
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_EQ(ReadData(30), data);
}

// Closing ends the wait for the header and the wait for the data alike.
TEST_P(ExchangeTest, ClosingTheProgramAbandonsTheWait) {
  const Bytes reply = Frame(ORD_RAW, 0, Pattern(90));
  const struct {
    const char* name;
    std::uint8_t order;
    Bytes partial;  // what arrives before the close
  } cases[] = {{"header wait", ORD_ECHO, {}},
               {"data wait", ORD_RAW, Bytes(reply.begin(), reply.begin() + 8 + 30)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exit_flag = 0;
    szStatus = kOldText;
    if (!c.partial.empty()) peer_->Answer({c.partial});
    // Fires during the wait, as closing the window would.
    QTimer::singleShot(100, [] { exit_flag = 1; });
    const double t0 = Timer();
    EXPECT_EQ(Exchange(c.order, 0), -1);
    // Both wait limits are above 1 s, so a shorter time proves that the flag ended the wait and
    // not the timeout.
    EXPECT_LT(Timer() - t0, 1.0);
    EXPECT_EQ(szStatus, kOldText);
  }
}

TEST_P(ExchangeTest, ExchangeFromACallbackDuringTheWaitIsRefused) {
  const Bytes data = Pattern(44, 77);
  // The reply is held back for 300 ms so that the callback at 100 ms runs while the exchange is
  // still waiting.
  peer_->Answer({Frame(ORD_GET_RAM, 0, data), {}, 300});
  // Both results start at values the checks below reject, so the test also fails if the callback
  // did not run.
  int nested = 0;
  bool untouched = false;
  QTimer::singleShot(100, [&] {
    const FrameHeader headBefore = head;
    const FrameBuffer readBefore = szReadBuf;
    const FrameBuffer writeBefore = szWriteBuf;
    const std::int32_t sizeBefore = dataSizeRec;
    const std::string statusBefore = szStatus.str();
    // Filling the buffer has to be refused as well as the exchange: it would otherwise replace the
    // header and the bytes the outer exchange works with.
    FillTxBuf(ORD_ECHO, 0, nullptr, 0);
    nested = DataExchange(8);
    untouched = std::memcmp(&head, &headBefore, sizeof head) == 0 && szReadBuf == readBefore &&
                szWriteBuf == writeBefore && dataSizeRec == sizeBefore && szStatus == statusBefore;
  });
  ASSERT_EQ(Exchange(ORD_GET_RAM, 0), 1) << szStatus.str();
  EXPECT_EQ(nested, -1);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(ReadData(44), data);
  // The nested request must not have reached the sensor.
  EXPECT_EQ(peer_->requests().size(), 1U);
  EXPECT_FALSE(ExchangeInProgress());
}

// Serial error bits: taken after the wait, texts appended to what stands.
class SerialErrorTest : public ExchangeTest {};
INSTANTIATE_TEST_SUITE_P(Link, SerialErrorTest, ::testing::Values(PeerLine::Serial),
                         [](const auto&) { return "Serial"; });

TEST_P(SerialErrorTest, ErrorBitsFailTheExchange) {
  const std::string longText(60, 'x');
  // A bit makes the exchange fail even when the reply is good and even when it has no text. Texts
  // are appended until the line holds 71 characters: 60 plus the 11 of " COMM ERROR" is exactly
  // full, and the timeout case would need 73, so it loses its last two.
  const struct {
    const char* name;
    int bits;
    bool reply;
    std::string before;
    std::string expected;
  } cases[] = {
      {"framing", COM_ERR_FRAMING, true, std::string(kOldText),
       std::string(kOldText) + " COMM ERROR: FRAMING!"},
      {"framing after a long text", COM_ERR_FRAMING, true, longText,
       longText + " COMM ERROR"},  // cut at 71 characters
      {"bit without a text", 0x02, true, std::string(kOldText), std::string(kOldText)},
      {"timeout with all three", COM_ERR_INPUT_LOST | COM_ERR_PARITY | COM_ERR_FRAMING, false,
       std::string(kOldText),
       "TIMEOUT! COMM ERROR: INPUT LOST! COMM ERROR: PARITY! COMM ERROR: FRAMIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    szStatus = c.before;
    if (c.reply) peer_->Answer({Frame(ORD_ECHO, 0)});
    // Set before the exchange starts and reported only at its end, which is why TIMEOUT! comes
    // first in the last case.
    InjectComErrors(kPtyPort, c.bits);
    EXPECT_EQ(Exchange(ORD_ECHO, 0), -1);
    EXPECT_EQ(szStatus, c.expected);
    EXPECT_LE(szStatus.size(), 71U);
  }
}

// The server closing the conversation while an exchange waits.
class TcpCloseTest : public ExchangeTest {};
INSTANTIATE_TEST_SUITE_P(Link, TcpCloseTest, ::testing::Values(PeerLine::Tcp),
                         [](const auto&) { return "Tcp"; });

// Nothing more can come on a closed conversation: the wait ends at once and
// says why, and so does every later one until a line is open again.
TEST_P(TcpCloseTest, ServerClosingTheConnectionEndsTheWaitAtOnce) {
  Reply close;
  close.closeInstead = true;
  peer_->Answer(close);
  EXPECT_EQ(Exchange(ORD_ECHO, 0), -1);
  EXPECT_EQ(szStatus, "SERVER HAS CLOSED CONNECTION!");
  EXPECT_EQ(LastExchangeFailure(), LineFailure::NoLine);
  EXPECT_EQ(tcp_con, 0);
  EXPECT_EQ(tcp_hconversation, 0U);

  szStatus = kOldText;
  EXPECT_EQ(Exchange(ORD_ECHO, 0), -1);
  EXPECT_EQ(szStatus, "SERVER HAS CLOSED CONNECTION!");
  EXPECT_EQ(LastExchangeFailure(), LineFailure::NoLine);
}

}  // namespace
