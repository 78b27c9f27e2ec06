// How the records a subscriber received compare with the lines a run
// printed: QoS 1 may bring a record again, but only in the ways a publisher
// and a broker send again.

#include "publish/broker_fixture.h"

namespace {

std::string Line(int n) {
  return R"({"level":)" + std::to_string(n) + R"(,"time":"2027-01-03T16:19:38.064Z"})";
}

Received Record(int n, int connection) {
  Received r;
  r.topic = "velmar/1234/record";
  r.payload = R"({"level":)" + std::to_string(n) +
              R"(,"serial_number":1234,"time":"2027-01-03T16:19:38.064Z"})";
  r.connection = connection;
  return r;
}

// The records of lines from to to - 1, on one connection.
std::vector<Received> Records(int from, int to, int connection) {
  std::vector<Received> records;
  for (int n = from; n < to; ++n) records.push_back(Record(n, connection));
  return records;
}

std::vector<Received> Joined(std::initializer_list<std::vector<Received>> parts) {
  std::vector<Received> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(DeliveryTest, RecordsThatComeAgainAreCopiesOnlyWhereABrokerOrPublisherSendsAgain) {
  std::vector<std::string> lines;
  for (int n = 0; n < 400; ++n) lines.push_back(Line(n));
  struct Case {
    const char* name;
    std::vector<Received> received;
    std::size_t copies;
    bool problem;
  };
  const Case cases[] = {
      {"in order", Records(0, 400, 1), 0, false},
      {"the last few again, as the publisher sends them after a reconnect",
       Joined({Records(0, 300, 1), Records(280, 400, 2)}), 20, false},
      // The broker's saved session of the subscriber: what it had not
      // confirmed when the broker stopped, far more than a publisher has in flight.
      {"a long run again at the start of the next connection",
       Joined({Records(0, 300, 1), Records(100, 400, 2)}), 200, false},
      {"a long run again on the same connection",
       Joined({Records(0, 300, 1), Records(100, 400, 1)}), 0, true},
      {"an old record after a new one on the next connection",
       Joined({Records(0, 300, 1), Records(300, 301, 2), Records(100, 400, 2)}), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Delivery d = Compare(lines, c.received);
    EXPECT_EQ(!d.problem.empty(), c.problem) << d.problem;
    if (c.problem) continue;
    EXPECT_EQ(d.copies, c.copies);
    EXPECT_EQ(d.delivered, lines.size());
    EXPECT_TRUE(d.gaps.empty());
  }
}

}  // namespace
