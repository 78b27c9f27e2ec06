/*
 * Runs the command line tool against one simulator shared by the suite and afterwards holds what a
 * subscriber received against what the run printed. The simulator and the folder are made before
 * the first test, and the simulator's state is reset before each one; RunArgs and Env pass both on
 * to the process under test. Compare turns each payload back into its printed line and walks once
 * forward through the run's lines, sorting records into delivered, repeated and missing. The
 * waiting functions take turns between their condition and the run's output, in steps of 20 ms.
 */
#include "publish/broker_fixture.h"

#include <unistd.h>

#include <QJsonDocument>
#include <algorithm>
#include <climits>
#include <deque>
#include <regex>
#include <unordered_map>

std::unique_ptr<SimProcess> BrokerSuite::sim_;
std::filesystem::path BrokerSuite::dir_;

namespace {

// A record the publisher sends again comes within this many of its first
// sending (its records in flight and a little more).
constexpr std::size_t kResendWindow = 64;

}  // namespace

void BrokerSuite::SetUpTestSuite() {
  sim_ = std::make_unique<SimProcess>();
  // The process number keeps test programs running at the same time out of each other's folder.
  dir_ = std::filesystem::temp_directory_path() /
         ("velmar-publish-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir_ / "velmar-vudad");
}

void BrokerSuite::TearDownTestSuite() {
  sim_.reset();
  std::error_code ec;
  // The form with an error code does not throw, so a folder that cannot be removed does not fail
  // the suite.
  std::filesystem::remove_all(dir_, ec);
}

void BrokerSuite::SetUp() {
  // A simulator that did not start is reported here, in each test, with its reason. The reset
  // follows because the tests share it and would otherwise see what the last one left.
  ASSERT_TRUE(sim_->started()) << sim_->error();
  ASSERT_EQ(sim_->command("state reset").rfind("OK", 0), 0u);
}

std::vector<std::string> BrokerSuite::RunArgs(int port, const std::vector<std::string>& more) {
  std::vector<std::string> args{"--tcp", "127.0.0.1:" + std::to_string(sim_->tcpPort()), "run",
                                "--mqtt", "127.0.0.1:" + std::to_string(port)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

QProcessEnvironment BrokerSuite::Env() {
  return CliEnvironment(dir_.string());
}

std::string RecordLine(const std::string& payload) {
  // Bound to the end of the payload, so equal names further in are not cut. The match takes the
  // closing brace with it, which is put back: {"a":1,"serial_number":7,"time":...} becomes
  // {"a":1}.
  static const std::regex tail(
      R"(,"serial_number":-?\d+,"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z"\}$)");
  std::smatch m;
  if (!std::regex_search(payload, m, tail)) return {};
  return payload.substr(0, static_cast<std::size_t>(m.position(0))) + "}";
}

std::string PrintedLine(const std::string& payload) {
  // Takes a serial number in quotes too, unlike RecordLine. The second group is the time with the
  // closing brace, so only the serial number drops out.
  static const std::regex tail(R"(,"serial_number":(-?\d+|"[^"]*")(,"time":"[^"]*"\})$)");
  std::smatch m;
  if (!std::regex_search(payload, m, tail)) return {};
  return payload.substr(0, static_cast<std::size_t>(m.position(0))) + m.str(2);
}

QJsonObject JsonOf(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// The position next only moves forward. With lines A B C D and records A, D: A is found at 0 and
// next becomes 1, D is found at 3, which notes a gap of 3 - 1 = 2. Comparison stops at the first
// record that fits no later line.
Delivery Compare(const std::vector<std::string>& lines, const std::vector<Received>& received) {
  Delivery d;
  std::deque<std::string> recent;
  // Every record that arrived, with the subscriber's connection it first came on.
  std::unordered_map<std::string, int> firstOn;
  int connection = 0;
  bool opening = false;  // nothing new on this connection yet
  std::size_t next = 0;
  for (std::size_t i = 0; i < received.size() && d.problem.empty(); ++i) {
    const std::string& payload = received[i].payload;
    if (received[i].connection != connection) {
      connection = received[i].connection;
      opening = true;
    }
    // Compared by the whole payload. A copy is passed over before the search, which would not find
    // its line again behind next.
    if (std::find(recent.begin(), recent.end(), payload) != recent.end()) {
      ++d.copies;
      continue;
    }
    // A broker started again from its saved sessions opens the subscriber's
    // next connection with what that session had not confirmed by the stop,
    // however long ago it first went.
    if (const auto first = firstOn.find(payload);
        opening && first != firstOn.end() && first->second < connection) {
      ++d.copies;
      continue;
    }
    // The first new record ends the opening; from then on an old record outside the window is a
    // problem, not a copy.
    opening = false;
    const std::string line = PrintedLine(payload);
    const auto found =
        std::find(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end(), line);
    if (line.empty() || found == lines.end()) {
      d.problem = "record " + std::to_string(i) + " is no later line of the run: " + payload;
      break;
    }
    const auto at = static_cast<std::size_t>(found - lines.begin());
    if (at > next) d.gaps.push_back(at - next);
    next = at + 1;
    ++d.delivered;
    // emplace leaves an existing entry alone, so the connection of the first arrival stays.
    firstOn.emplace(payload, connection);
    recent.push_back(payload);
    if (recent.size() > kResendWindow) recent.pop_front();
  }
  // Lines after the last record found are a gap too, but after a problem the rest was not compared
  // and says nothing.
  if (d.problem.empty() && next < lines.size()) d.gaps.push_back(lines.size() - next);
  return d;
}

bool Online(const QJsonObject& o) {
  // Compared with a JSON boolean, so a missing or differently typed "online" is neither online nor
  // offline.
  return o.value("online") == QJsonValue(true);
}

bool Offline(const QJsonObject& o) {
  return o.value("online") == QJsonValue(false);
}

bool Goodbye(const QJsonObject& o) {
  return Offline(o) && o.contains("time");
}

bool AnyStatus(const std::vector<Received>& messages, bool (*condition)(const QJsonObject&)) {
  return std::any_of(messages.begin(), messages.end(), [condition](const Received& m) {
    return m.topic.ends_with("/status") && condition(JsonOf(m.payload));
  });
}

bool WaitForRecords(CliProcess& run, Subscriber& records, std::size_t count, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The run's output is taken in between two short looks. INT_MAX lines never come, so that call
  // is there for reading, not for its result.
  while (!records.WaitForCount(count, 20)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    run.WaitForLines(INT_MAX, 20);
  }
  return true;
}

bool WaitForBrokerLog(CliProcess& run, BrokerProcess& broker, const std::string& text,
                      int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!broker.WaitForLog(text, 20)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    run.WaitForLines(INT_MAX, 20);
  }
  return true;
}

void LetRun(CliProcess& run, std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) run.WaitForLines(INT_MAX, 20);
}
