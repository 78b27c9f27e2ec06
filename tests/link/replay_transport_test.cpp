// The exchange over a recording played back: recordings built here, frame by frame.

#include "link/replay_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_observer.h"
#include "link/line_state.h"
#include "link/transport.h"
#include "link_peers.h"

namespace {

Bytes Request(std::uint8_t order, std::uint16_t argument) {
  FillTxBuf(order, argument, nullptr, 0);
  return Bytes(szWriteBuf.begin(), szWriteBuf.begin() + 8);
}

struct Recording {
  std::vector<CapturedFrame> frames;
  std::int64_t now = 0;

  Recording& Sent(std::uint8_t order, std::uint16_t argument, std::int64_t after = 1000) {
    now += after;
    frames.push_back({now, CapturedKind::Sent, FrameOutcome::Sent, Request(order, argument)});
    return *this;
  }
  Recording& Got(Bytes bytes, FrameOutcome outcome = FrameOutcome::Answered,
                 std::int64_t after = 2000) {
    now += after;
    frames.push_back({now, CapturedKind::Received, outcome, std::move(bytes)});
    return *this;
  }
  Recording& ByItself(Bytes bytes, std::int64_t after = 5000) {
    now += after;
    frames.push_back({now, CapturedKind::ByItself, FrameOutcome::ByItself, std::move(bytes)});
    return *this;
  }
};

class ReplayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetLineTransport(nullptr);
    InitSensorLine();
  }

  ReplayTransport& Play(const Recording& recording, ReplayOptions options = {}) {
    options.speed = speed_;
    replay_ = std::make_unique<ReplayTransport>(recording.frames, options);
    SetLineTransport(replay_.get());
    InitSensorLine();
    return *replay_;
  }

  static int Exchange(std::uint8_t order, std::uint16_t argument) {
    FillTxBuf(order, argument, nullptr, 0);
    return DataExchange(8);
  }
  static Bytes Reply() {
    return Bytes(szReadBuf.begin(), szReadBuf.begin() + FRAME_HEADER_SIZE + head.length);
  }

  double speed_ = 0.0;
  std::unique_ptr<ReplayTransport> replay_;
};

TEST_F(ReplayTest, EachRequestGetsTheReplyRecordedForItInOrder) {
  const Bytes first = Frame(ORD_RAW, 0, Pattern(60, 1));
  const Bytes second = Frame(ORD_RAW, 0, Pattern(60, 2));
  const Bytes version = Frame(ORD_VERSION, 0, Pattern(12, 3));
  Recording r;
  r.Sent(ORD_VERSION, 0).Got(version).Sent(ORD_RAW, 0).Got(first).Sent(ORD_RAW, 0).Got(second);
  Play(r);
  ASSERT_EQ(Exchange(ORD_VERSION, 0), 1) << szStatus.str();
  EXPECT_EQ(Reply(), version);
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_EQ(Reply(), first);
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_EQ(Reply(), second);
  EXPECT_EQ(replay_->Answered(), 3U);
  EXPECT_TRUE(replay_->Ended());
}

// What went wrong in the recording goes wrong again, the same way.
TEST_F(ReplayTest, RecordedFailuresEndTheExchangeAsTheyDidThen) {
  const Bytes good = Frame(ORD_RAW, 0, Pattern(60, 1));
  Bytes badData = good;
  badData[20] ^= 0xFF;
  const Bytes refused = Frame(ORDER_REFUSED, ERR_UNKNOWN_ORDER);
  const struct {
    const char* name;
    Bytes recorded;
    FrameOutcome outcome;
    LineFailure failure;
  } cases[] = {
      {"no answer", {}, FrameOutcome::Timeout, LineFailure::NoAnswer},
      {"half a reply", Bytes(good.begin(), good.begin() + 30), FrameOutcome::Timeout,
       LineFailure::NoAnswer},
      {"damaged data", badData, FrameOutcome::BadData, LineFailure::BadReply},
      {"error reply", refused, FrameOutcome::ErrorReply, LineFailure::ErrorReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r;
    r.Sent(ORD_RAW, 0).Got(c.recorded, c.outcome, 1'500'000).Sent(ORD_RAW, 0).Got(good);
    Play(r);
    EXPECT_EQ(Exchange(ORD_RAW, 0), -1);
    EXPECT_EQ(LastExchangeFailure(), c.failure) << szStatus.str();
    // The next request is answered as it was then.
    ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
    EXPECT_EQ(Reply(), good);
  }
}

// At speed 0 the waits take no time, however far the transport's clock has
// gone: many recorded timeouts in a row each end as one did then.
TEST_F(ReplayTest, RecordedTimeoutsEndAsFastAsAskedHoweverLongTheRecording) {
  Recording r;
  constexpr int kTimeouts = 300;
  for (int i = 0; i < kTimeouts; ++i) r.Sent(ORD_RAW, 0).Got({}, FrameOutcome::Timeout, 1'500'000);
  r.Sent(ORD_RAW, 0).Got(Frame(ORD_RAW, 0, Pattern(60)));
  Play(r);
  for (int i = 0; i < kTimeouts; ++i) {
    ASSERT_EQ(Exchange(ORD_RAW, 0), -1);
    ASSERT_EQ(LastExchangeFailure(), LineFailure::NoAnswer);
  }
  EXPECT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_GE(replay_->Seconds(), kTimeouts * 1.5);
}

// A late reply recorded in front of the one asked is passed over again.
TEST_F(ReplayTest, ALateReplyInTheRecordingIsPassedOverAgain) {
  const Bytes late = Frame(ORD_VERSION, 0, Pattern(12, 3));
  const Bytes raw = Frame(ORD_RAW, 0, Pattern(60, 1));
  Recording r;
  r.Sent(ORD_VERSION, 0).Got({}, FrameOutcome::Timeout, 1'500'000);
  r.Sent(ORD_RAW, 0).Got(late, FrameOutcome::Late, 500).Got(raw, FrameOutcome::Answered, 500);
  Play(r);
  EXPECT_EQ(Exchange(ORD_VERSION, 0), -1);
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  EXPECT_EQ(Reply(), raw);
}

// Bytes the recording holds right behind a reply that filled the buffer find
// no room in it: the next request throws them away, and the observer hears of
// every one, as it did when they came.
std::vector<std::pair<FrameOutcome, Bytes>> observed;
void KeepObserved(const FrameEvent& e) {
  observed.emplace_back(e.outcome, Bytes(e.bytes.begin(), e.bytes.end()));
}

TEST_F(ReplayTest, BytesBehindAFullReplyAreToldAsStrayWhenThrownAway) {
  const Bytes full = Frame(ORD_DATA, 0, Pattern(2040));
  const Bytes junk{0x13, 0x55, 0x01, 0x02};
  Recording r;
  r.Sent(ORD_DATA, 0).Got(full).Got(junk, FrameOutcome::Stray, 0);
  r.Sent(ORD_RAW, 0).Got(Frame(ORD_RAW, 0, Pattern(4)));
  Play(r);
  ASSERT_EQ(Exchange(ORD_DATA, 0), 1) << szStatus.str();
  observed.clear();
  SetFrameObserver(KeepObserved);
  const int second = Exchange(ORD_RAW, 0);
  SetFrameObserver(nullptr);
  ASSERT_EQ(second, 1) << szStatus.str();
  ASSERT_EQ(observed.size(), 3U);
  EXPECT_EQ(observed[0], std::make_pair(FrameOutcome::Stray, junk));
  EXPECT_EQ(observed[1].first, FrameOutcome::Sent);
  EXPECT_EQ(observed[2].first, FrameOutcome::Answered);
}

TEST_F(ReplayTest, ARequestTheRecordingCannotAnswerFailsWithItsOwnKind) {
  Recording r;
  r.Sent(ORD_RAW, 0).Got(Frame(ORD_RAW, 0, Pattern(60)));
  r.Sent(ORD_VERSION, 0).Got(Frame(ORD_VERSION, 0, Pattern(12)));
  Play(r);
  EXPECT_EQ(Exchange(ORD_GET_RAM, 1), -1);
  EXPECT_EQ(LastExchangeFailure(), LineFailure::NotRecorded);
  EXPECT_EQ(szStatus.str(), "not in the recording: order 2 argument 1");
  // Nothing was made up, and the recording stays where it was.
  EXPECT_EQ(replay_->Answered(), 0U);
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
  ASSERT_EQ(Exchange(ORD_VERSION, 0), 1) << szStatus.str();
}

// Even one the recording holds: the program must not believe a change was made.
TEST_F(ReplayTest, OrdersThatWouldChangeTheSensorAreRefused) {
  Recording r;
  r.Sent(ORD_RESET, 0)
      .Got(Frame(ORD_RESET, 0))
      .Sent(ORD_RAW, 0)
      .Got(Frame(ORD_RAW, 0, Pattern(60)));
  Play(r);
  EXPECT_EQ(Exchange(ORD_RESET, 0), -1);
  EXPECT_EQ(LastExchangeFailure(), LineFailure::NotRecorded);
  EXPECT_EQ(szStatus.str(), "refused during a replay: order 11 would change the sensor");
  ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
}

TEST_F(ReplayTest, TheEndOfTheRecordingIsToldAndACutOneSaysSo) {
  const struct {
    const char* name;
    bool cut;
    bool lastRequestRecorded;  // the recording ends behind a request, its reply cut off
    std::string text;
  } cases[] = {
      {"whole", false, false, "the recording has ended"},
      {"cut behind a request", true, true,
       "the recording has ended (cut short behind its last whole frame)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r;
    r.Sent(ORD_RAW, 0).Got(Frame(ORD_RAW, 0, Pattern(60)));
    if (c.lastRequestRecorded) r.Sent(ORD_RAW, 0);
    ReplayOptions options;
    options.cut = c.cut;
    Play(r, options);
    ASSERT_EQ(Exchange(ORD_RAW, 0), 1) << szStatus.str();
    EXPECT_EQ(Exchange(ORD_RAW, 0), -1);
    EXPECT_EQ(LastExchangeFailure(), LineFailure::NotRecorded);
    EXPECT_EQ(szStatus.str(), c.text);
    EXPECT_TRUE(replay_->Ended());
  }
}

// Frames the sensor sent by itself come when the recording has them, not
// before; at speed 0 each is there as soon as the program asks.
TEST_F(ReplayTest, FramesSentByItselfComeAtTheirRecordedTime) {
  const Bytes a = Frame(ORD_RAW, 0, Pattern(60, 1));
  const Bytes b = Frame(ORD_RAW, 0, Pattern(60, 2));
  Recording r;
  r.Sent(ORD_GET_RAM, 0).Got(Frame(ORD_GET_RAM, 0)).ByItself(a, 50'000).ByItself(b, 50'000);
  for (const double speed : {0.0, 1.0}) {
    SCOPED_TRACE(speed);
    speed_ = speed;
    Play(r);
    ASSERT_EQ(Exchange(ORD_GET_RAM, 0), 1) << szStatus.str();
    Bytes got;
    std::array<std::uint8_t, FRAME_BUFFER_SIZE> buffer{};
    while (got.size() < a.size() + b.size() && !replay_->Ended()) {
      const std::size_t n = TakeUnsolicitedBytes(buffer);
      got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
      if (n == 0) replay_->Wait(0.01);
    }
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(got, both);
    // The second came no sooner than the recording has it, whenever the
    // reply was taken in (the clock runs on meanwhile at speed 1).
    EXPECT_GE(replay_->RecordedNow(), r.frames.back().microseconds);
  }
}

}  // namespace
