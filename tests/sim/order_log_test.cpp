// The log of received orders: what falls out beyond its size is counted, the
// control channel says so, and the test support fails a test that reads it.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "sim/sim_core.h"
#include "sim_fixture.h"
#include "support/sim_orders.h"

namespace {

// The argument numbers the entries, so the text shows which ones are left: with five too many, 0
// to 4 are gone and it starts at 8:5.
TEST(SimOrderLog, CountsWhatFellOutAndClearForgetsIt) {
  struct Case {
    std::size_t added;
    std::uint64_t lost;
    std::string start;  // the text's beginning
  };
  constexpr std::size_t kMax = sim::OrderLog::kMax;
  const Case cases[] = {
      {0, 0, ""},
      {3, 0, "8:0 8:1 8:2"},
      {kMax, 0, "8:0 8:1 "},
      {kMax + 1, 1, "lost=1 8:1 8:2 "},
      {kMax + 5, 5, "lost=5 8:5 8:6 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    sim::OrderLog log;
    for (std::size_t i = 0; i < c.added; ++i) {
      log.Add(8, static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(log.Lost(), c.lost);
    const std::string text = log.Text();
    EXPECT_EQ(text.substr(0, c.start.size()), c.start);
    if (c.added > 0) {
      // The newest entry is kept even when the log overflows.
      EXPECT_TRUE(text.ends_with("8:" + std::to_string(c.added - 1))) << text.substr(0, 40);
    }
    log.Clear();
    EXPECT_EQ(log.Lost(), 0U);
    log.Add(5, 0);
    EXPECT_EQ(log.Text(), "5:0");
  }
}

using SimOrderLogOverTcp = SimSuite;

// Overfills the log by two through real echo requests, each logged as 5:0.
TEST_F(SimOrderLogOverTcp, AReaderOfACutLogFails) {
  for (std::size_t i = 0; i < sim::OrderLog::kMax + 2; ++i) {
    ASSERT_EQ(Line().Exchange(kEchoRequest), kEchoReply) << i;
  }
  const std::string reply = Command("get log");
  // The 18 characters cover the loss and the first two orders.
  EXPECT_EQ(reply.substr(0, 18), "OK lost=2 5:0 5:0 ") << reply.substr(0, 40);

  std::string orders;
  // The helper must report a failure without ending the test, and still return the orders that are
  // left, without the loss mark.
  EXPECT_NONFATAL_FAILURE(orders = SimOrders(Sim()), "2 orders fell out of the simulator's log");
  EXPECT_EQ(orders.substr(0, 8), "5:0 5:0 ");
  EXPECT_EQ(orders.find("lost"), std::string::npos);

  // Clearing resets the loss too, so the next reader passes with only its own order.
  ASSERT_EQ(Command("log clear"), "OK");
  ASSERT_EQ(Line().Exchange(kEchoRequest), kEchoReply);
  EXPECT_EQ(SimOrders(Sim()), "5:0") << "clearing forgets the loss";
}

}  // namespace
